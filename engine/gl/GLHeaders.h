#pragma once
// OpenGL 2.1 entry points. Mesa's libGL (through glvnd) exports every entry
// point, so the prototypes are used directly; the web build draws through
// WebGL, whose calls are GLES 2's.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#else
#include <SDL_opengl.h>
#endif
