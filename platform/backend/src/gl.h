#pragma once

// OpenGL 3.3 core entry points. Mesa's and the vendor libGL export every core function, so they
// are linked directly instead of being looked up at run time.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
