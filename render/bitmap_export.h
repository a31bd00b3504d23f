// Saving the view's picture as a bitmap file: read the frame back, swap,
// write the file. The caller shows the message of a failure in a message
// box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "picture/bitmap_file.h"
#include "render/gl_context.h"

namespace velmora {

inline constexpr std::string_view kBitmapReadFailedMessage =
    "Unable to get OpenGL bitmap from screen!";
inline constexpr std::string_view kBitmapWriteFailedMessage = "Could not save to file";

enum class BitmapSaveResult { ok, readFailed, writeFailed };

// The message for a result; empty for ok.
std::string_view bitmapSaveMessage(BitmapSaveResult result);

// Binds the context, reads the frame back, swaps, releases, then writes the
// bitmap file to path. No frame is drawn for it: the read-back takes what
// the last paint (or the first step of a running calculation, which clears)
// left. Without a usable context the read-back fails. A file that cannot be
// written is left as it was (no partial file).
BitmapSaveResult saveFrameBitmap(GlContext& context, const std::string& path);

// The same in its two parts, for a caller that writes the file elsewhere:
// the frame read back and the swap (nothing when it cannot be read), then
// the file written.
std::optional<FrameBitmap> readFrameForBitmap(GlContext& context);
BitmapSaveResult storeFrameBitmap(const std::string& path, const FrameBitmap& frame);

}  // namespace velmora
