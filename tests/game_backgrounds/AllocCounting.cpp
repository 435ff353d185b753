#include "../game_world/AllocCounting.cpp"
