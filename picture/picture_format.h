// The picture file a name asks for: .bmp (the viewer's bitmap, byte for
// byte) or .png, told apart by the name's extension.
#pragma once

#include <string>

#include "common/expected.h"
#include "picture/bitmap_file.h"

namespace velmora {

enum class PictureFormat { bmp, png, unknown };

// By the file name's extension, in any letter case.
PictureFormat pictureFormatForPath(const std::string& path);

// Writes the frame as .bmp or .png by the extension, atomically. Fails with
// the reason, naming the file.
Status writePicture(const std::string& path, const FrameBitmap& frame);

}  // namespace velmora
