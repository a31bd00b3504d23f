/*
 * Turns a file name into a picture format and hands the frame to the matching writer. writePicture
 * asks pictureFormatForPath, which compares the lower-cased extension, so the choice rests on the
 * name alone and not on the pixels. A name with no known extension fails before either writer is
 * called.
 */
#include "picture/picture_format.h"

#include <algorithm>
#include <cctype>

#include "picture/png_file.h"

namespace velmora {

namespace {

std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "out.d/frame" has no extension, while
    // "out.d/a.PNG" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

PictureFormat pictureFormatForPath(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".bmp") return PictureFormat::bmp;
    if (extension == ".png") return PictureFormat::png;
    return PictureFormat::unknown;
}

Status writePicture(const std::string& path, const FrameBitmap& frame) {
    switch (pictureFormatForPath(path)) {
        case PictureFormat::bmp:
            return storeBitmapFile(path, frame.header, frame.pixelBlock());
        case PictureFormat::png:
            return writePngFile(path, frame);
        case PictureFormat::unknown:
            break;
    }
    return fail("Cannot write \"" + path + "\": the name must end in .bmp or .png");
}

}  // namespace velmora
