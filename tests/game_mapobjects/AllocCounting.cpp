// The world tests' counting operator new, compiled into this test program too.
#include "../game_world/AllocCounting.cpp"
