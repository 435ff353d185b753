#pragma once
// OpenGL 2.1 entry points. Mesa's libGL (through glvnd) exports every entry
// point, so the prototypes are used directly; GLES 2 builds include their own
// header instead.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL_opengl.h>
