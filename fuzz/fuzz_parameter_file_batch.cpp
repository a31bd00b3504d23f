// A parameter file of arbitrary bytes through everything the batch renderer
// does with it, without OpenGL: load it into a fresh view, restart the
// picture, step the calculation to its end, build both PLY texts, then the
// two mode commands and a paint. Hostile values (NaN, infinities, 1e308,
// saturated integers, unknown formulas and surface types) must neither
// crash, hang nor hit undefined behaviour, and the PLY texts must stay
// well formed.
//
// The mesh is kept at 6 so that one input costs little. The iteration limit
// is the one value whose cost has no bound of its own (a file may ask for
// two billion iterations per sample, and the viewer then simply takes that
// long), so it is capped here.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "export/point_cloud_ply.h"
#include "export/surface_mesh_ply.h"
#include "fractal/calculation.h"
#include "fractal/surface.h"
#include "fractal/view_state.h"
#include "fuzz/scratch_file.h"
#include "headless/picture_renderer.h"
#include "params/parameter_file.h"
#include "render/gl_context.h"
#include "render/view_graphics.h"

namespace {

constexpr int kMeshSize = 6;
constexpr int kIterationCap = 200;
// A mesh of 6 needs 4 steps; far more means the calculation never ends.
constexpr int kStepLimit = 1000;

const velmora::fuzzing::ScratchFile& scratchFile() {
    static const velmora::fuzzing::ScratchFile file("velmora-fuzz");
    return file;
}

void runCalculation(velmora::ViewState& view, velmora::GlContext& context) {
    for (int step = 0; view.isCalculating; ++step) {
        if (step == kStepLimit) __builtin_trap();
        velmora::calculationStep(view, context);
    }
}

std::size_t countAfter(std::string_view text, std::string_view prefix) {
    const std::size_t at = text.find(prefix);
    if (at == std::string_view::npos) return 0;
    return static_cast<std::size_t>(std::strtoull(text.data() + at + prefix.size(), nullptr, 10));
}

std::size_t fieldCount(std::string_view line) {
    std::size_t fields = 0;
    bool inField = false;
    for (const char c : line) {
        if (c == ' ') {
            inField = false;
        } else if (!inField) {
            inField = true;
            ++fields;
        }
    }
    return fields;
}

// The header's counts must match the body: nine fields a vertex, "3" and
// three node indices in range a face, nothing after the last line.
void checkPly(std::string_view text) {
    constexpr std::string_view kEndHeader = "end_header\n";
    if (!text.starts_with("ply\nformat ascii 1.0\n")) __builtin_trap();
    const std::size_t headerEnd = text.find(kEndHeader);
    if (headerEnd == std::string_view::npos) __builtin_trap();
    const std::string_view header = text.substr(0, headerEnd);
    const std::size_t vertices = countAfter(header, "\nelement vertex ");
    const std::size_t faces = countAfter(header, "\nelement face ");

    std::string_view body = text.substr(headerEnd + kEndHeader.size());
    for (std::size_t line = 0; line < vertices + faces; ++line) {
        const std::size_t end = body.find('\n');
        if (end == std::string_view::npos) __builtin_trap();
        const std::string_view fields = body.substr(0, end);
        if (line < vertices) {
            if (fieldCount(fields) != 9) __builtin_trap();
        } else {
            if (fieldCount(fields) != 4 || !fields.starts_with("3 ")) __builtin_trap();
            const char* cursor = fields.data() + 2;
            for (int corner = 0; corner < 3; ++corner) {
                char* next = nullptr;
                const long long index = std::strtoll(cursor, &next, 10);
                if (next == cursor || index < 0 || static_cast<std::size_t>(index) >= vertices)
                    __builtin_trap();
                cursor = next;
            }
        }
        body.remove_prefix(end + 1);
    }
    if (!body.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velmora::fuzzing::ScratchFile& file = scratchFile();
    file.write(std::string_view(reinterpret_cast<const char*>(data), size));

    velmora::NoGlContext context;
    velmora::ViewState view;
    view.meshSize = kMeshSize;
    if (velmora::openView(view, context) != velmora::GeometryStatus::ok) __builtin_trap();
    if (!velmora::loadParameterFile(file.path(), view)) return 0;
    if (view.meshSize != kMeshSize) __builtin_trap();
    if (view.maxIterations > kIterationCap) view.maxIterations = kIterationCap;

    // The picture as loaded, then the two files of the batch renderer.
    if (velmora::restartPicture(view) != velmora::GeometryStatus::ok) __builtin_trap();
    runCalculation(view, context);
    if (view.quaternionMode) {
        checkPly(velmora::pointCloudPly(view));
        if (velmora::generateSurface(view) != velmora::GeometryStatus::ok) __builtin_trap();
    } else {
        velmora::ViewState cloudView;
        static_cast<velmora::ViewParameters&>(cloudView) = view;
        velmora::startQuaternionCalculation(cloudView);
        runCalculation(cloudView, context);
        checkPly(velmora::pointCloudPly(cloudView));
    }
    checkPly(velmora::surfaceMeshPly(view));

    // The two mode commands and a paint on the same view.
    if (velmora::startSurfacePlot(view) != velmora::GeometryStatus::ok) __builtin_trap();
    checkPly(velmora::surfaceMeshPly(view));
    velmora::startQuaternionCalculation(view);
    runCalculation(view, context);
    checkPly(velmora::pointCloudPly(view));
    if (velmora::paintViewWithStatus(view, context) != velmora::GeometryStatus::ok)
        __builtin_trap();
    checkPly(velmora::surfaceMeshPly(view));
    return 0;
}
