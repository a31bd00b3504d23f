/*
 * Saves a frame in two halves: readFrameForBitmap does the OpenGL work while the context is bound,
 * and storeFrameBitmap deals with the file alone. saveFrameBitmap runs them in that order and
 * leaves the file untouched when nothing was read.
 */
#include "render/bitmap_export.h"

#include <optional>

#include "picture/bitmap_file.h"
#include "render/frame_readback.h"

namespace velmora {

std::string_view bitmapSaveMessage(BitmapSaveResult result) {
    switch (result) {
        case BitmapSaveResult::readFailed:
            return kBitmapReadFailedMessage;
        case BitmapSaveResult::writeFailed:
            return kBitmapWriteFailedMessage;
        case BitmapSaveResult::ok:
            break;
    }
    return {};
}

BitmapSaveResult saveFrameBitmap(GlContext& context, const std::string& path) {
    const std::optional<FrameBitmap> frame = readFrameForBitmap(context);
    if (!frame) return BitmapSaveResult::readFailed;
    return storeFrameBitmap(path, *frame);
}

std::optional<FrameBitmap> readFrameForBitmap(GlContext& context) {
    std::optional<FrameBitmap> frame;
    if (context.makeCurrent()) {
        frame = readFrameBitmap();
        // The swap must follow the read, since it leaves the back buffer's contents undefined. It
        // happens even when the read returned nothing.
        context.swapBuffers();
        context.release();
    }
    return frame;
}

BitmapSaveResult storeFrameBitmap(const std::string& path, const FrameBitmap& frame) {
    if (!storeBitmapFile(path, frame.header, frame.pixelBlock()))
        return BitmapSaveResult::writeFailed;
    return BitmapSaveResult::ok;
}

}  // namespace velmora
