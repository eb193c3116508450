#pragma once

#include "gl.h"

namespace backend {

/// A new texture of RGBA pixels as the scene samples its pictures: sRGB (read in linear light),
/// mipmapped, repeating. `rowLength` is the pixels from one row to the next (0: the width); the
/// first row goes in first. Leaves the texture bound.
GLuint MakeSceneTexture(int width, int height, const void* pixels, int rowLength = 0);

}  // namespace backend
