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
    std::optional<FrameBitmap> frame;
    if (context.makeCurrent()) {
        frame = readFrameBitmap();
        context.swapBuffers();
        context.release();
    }
    if (!frame) return BitmapSaveResult::readFailed;
    if (!storeBitmapFile(path, frame->header, frame->pixelBlock()))
        return BitmapSaveResult::writeFailed;
    return BitmapSaveResult::ok;
}

}  // namespace velmora
