// Shared by the tests that draw: a headless context on Mesa's software
// rasteriser and access to the pixels read back from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fractal/view_state.h"
#include "headless/headless_context.h"
#include "picture/bitmap_file.h"

namespace velmora::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A headless context of width × height; fails the test when there is none.
std::unique_ptr<HeadlessGlContext> makeContext(int width, int height);

// A view of the context's size, opened as a new window opens (creation,
// first surface, initial update).
void openSizedView(ViewState& view, GlContext& context, int width, int height);

// One paint, then the frame read back.
FrameBitmap paintAndRead(ViewState& view, GlContext& context);

// The frame read back as it is, without painting.
FrameBitmap readBack(GlContext& context);

// Pixel (x, y) of a frame, y counted from the bottom row.
Rgb pixelAt(const FrameBitmap& frame, int x, int y);

int countNonBlack(const FrameBitmap& frame);

// A point-cloud view drawing exactly these points and no surface.
void showPoints(ViewState& view, std::initializer_list<Point3f> points);

// A fresh folder below the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace velmora::test
