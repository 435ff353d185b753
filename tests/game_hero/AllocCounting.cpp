// The world tests' allocation counter (a replaced global operator new), built into this program too.
#include "../game_world/AllocCounting.cpp"
