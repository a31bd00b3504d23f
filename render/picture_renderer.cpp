/*
 * Takes a view from setup to a stored picture by direct calls. openView prepares it,
 * finishCalculation steps it until it stops calculating, renderPicture paints it and reads the
 * pixels back, and writePicture picks the file format by name. The first three share the
 * ViewState; writePicture needs only the finished frame.
 */
#include "render/picture_renderer.h"

#include <algorithm>
#include <cctype>

#include "render/bitmap_export.h"
#include "render/frame_readback.h"
#include "render/png_export.h"
#include "render/view_graphics.h"

namespace velmora {

namespace {

std::string lowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // In "run.1/picture" the last dot precedes the slash, so the result is empty and the format
    // unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

GeometryStatus openView(ViewState& view, GlContext& context) {
    const GeometryStatus status = createViewGraphics(view, context);
    resizeView(view, context);
    // updateViewport leaves the projection alone while this flag is clear, so the resize is
    // repeated once it is set. A failed creation does not cut the sequence short; its status is
    // returned at the end.
    view.viewReady = 1;
    resizeView(view, context);
    return status;
}

ScanOutcome finishCalculation(ViewState& view, GlContext& context,
                              const std::function<void(const ViewState&)>& afterStep) {
    // This value is returned when no calculation is running; otherwise the last step's outcome
    // replaces it. The loop relies on calculationStep to clear isCalculating, and afterStep, if
    // given, also sees the final step.
    ScanOutcome outcome = ScanOutcome::idle;
    while (view.isCalculating) {
        outcome = calculationStep(view, context);
        if (afterStep) afterStep(view);
    }
    return outcome;
}

PictureResult renderPicture(ViewState& view, GlContext& context) {
    if (paintViewWithStatus(view, context) == GeometryStatus::outOfMemory)
        return {std::nullopt, meshTooLargeMessage(view.meshSize)};
    if (!context.makeCurrent()) return {std::nullopt, "OpenGL context is not usable"};
    std::optional<FrameBitmap> frame = readFrameBitmap();
    // Released before the result is checked, so a failed read does not leave the context bound.
    context.release();
    if (!frame) return {std::nullopt, std::string(kBitmapReadFailedMessage)};
    return {std::move(frame), {}};
}

PictureFormat pictureFormatForPath(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".bmp") return PictureFormat::bmp;
    if (extension == ".png") return PictureFormat::png;
    return PictureFormat::unknown;
}

std::optional<std::string> writePicture(const std::string& path, const FrameBitmap& frame) {
    switch (pictureFormatForPath(path)) {
        case PictureFormat::bmp:
            return storeBitmapFile(path, frame.header, frame.pixelBlock());
        case PictureFormat::png:
            return writePngFile(path, frame);
        case PictureFormat::unknown:
            break;
    }
    return "Cannot write \"" + path + "\": the name must end in .bmp or .png";
}

}  // namespace velmora
