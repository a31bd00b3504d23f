// Reading the current frame back from OpenGL in the bitmap's own layout.
#pragma once

#include <optional>

#include "picture/bitmap_file.h"

namespace velmora {

// Reads the current viewport of the current context (its origin is 0, 0):
// bottom row first, rows padded to 4 bytes, red and blue exchanged into the
// file's blue-green-red order. Takes whatever the read buffer holds; draws
// nothing. Nothing when the memory for the pixels is not available (or the
// picture is too large for a bitmap's 32-bit size). Context current.
std::optional<FrameBitmap> readFrameBitmap();

}  // namespace velmora
