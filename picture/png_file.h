// The same pixels as the bitmap export, as a PNG file (8-bit RGB).
#pragma once

#include <optional>
#include <string>

#include "common/expected.h"
#include "picture/bitmap_file.h"

namespace velmora {

// The PNG bytes of a frame read back by readFrameBitmap (24-bit, rows
// bottom-up in blue-green-red order). Nothing when the frame is empty or
// not of that kind, or libpng fails.
std::optional<std::string> pngFileBytes(const FrameBitmap& frame);

// Encodes the PNG file once, streamed to path as common/output_file.h
// describes. Fails with the reason, naming the file.
Status writePngFile(const std::string& path, const FrameBitmap& frame);

}  // namespace velmora
