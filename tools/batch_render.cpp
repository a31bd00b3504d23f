#include "tools/batch_render.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "export/boundary_mesh_file.h"
#include "export/point_cloud_ply.h"
#include "export/surface_mesh_ply.h"
#include "fractal/calculation.h"
#include "fractal/surface.h"
#include "headless/headless_context.h"
#include "headless/picture_renderer.h"
#include "params/parameter_file.h"
#include "render/gl_context.h"
#include "render/view_graphics.h"
#include "tools/command_line.h"

namespace velmora {

namespace {

using Error = std::optional<std::string>;

Error geometryError(GeometryStatus status, const ViewState& view) {
    if (status == GeometryStatus::ok) return std::nullopt;
    return meshTooLargeMessage(view.meshSize);
}

// The viewer's new window: defaults, the picture size, the window's
// graphics (grid and first surface) and its initial update.
Error createView(ViewState& view, GlContext& context) {
    return geometryError(openView(view, context), view);
}

void applySizes(ViewState& view, const BatchOptions& options) {
    view.meshSize = options.meshSize;
    view.imageWidth = options.imageWidth;
    view.imageHeight = options.imageHeight;
}

// A picture needs real OpenGL: a headless context of the picture's size.
// Without a picture the calculation needs no graphics at all.
struct Graphics {
    std::unique_ptr<GlContext> context;
    Error error;
};

Graphics graphicsFor(const BatchOptions& options) {
    if (!options.outputFile) return {std::make_unique<NoGlContext>(), std::nullopt};
    HeadlessContextResult headless =
        HeadlessGlContext::create(options.imageWidth, options.imageHeight);
    if (!headless.context) return {nullptr, "cannot render a picture: " + headless.error};
    return {std::move(headless.context), std::nullopt};
}

Error writeOutputPicture(const std::string& path, ViewState& view, GlContext& context) {
    PictureResult picture = renderPicture(view, context);
    if (!picture.frame) return picture.error;
    return writePicture(path, *picture.frame);
}

// Only the picture and the surface mesh show a surface; the cloud and the
// parameter file never need one, so without those outputs no height map is
// built at all.
bool surfaceNeeded(const BatchOptions& options) {
    return options.outputFile.has_value() || options.surfaceFile.has_value();
}

// "Load Parameter File" and the restart it runs, or the mode command asked for.
Error startPicture(ViewState& view, const BatchOptions& options) {
    const bool surface = surfaceNeeded(options);
    switch (options.mode) {
        case PictureMode::cloud:
            startQuaternionCalculation(view);
            return std::nullopt;
        case PictureMode::surface:
            if (surface) return geometryError(startSurfacePlot(view), view);
            // The mode "Draw 3D Surface Plot" chooses, without its mesh.
            view.surfacePlotMode = 1;
            view.quaternionMode = 0;
            return std::nullopt;
        case PictureMode::asLoaded:
            break;
    }
    if (!surface && !view.quaternionMode) return std::nullopt;
    return geometryError(restartPicture(view), view);
}

// Steps the calculation to its end, as the viewer's idle time does.
Error runCalculation(ViewState& view, GlContext& context, ProgressBar& progress) {
    const int total = stepsForGrid(view.meshSize);
    int done = 0;
    ScanOutcome outcome = ScanOutcome::idle;
    while (view.isCalculating) {
        outcome = calculationStep(view, context);
        progress.show(++done, total);
    }
    progress.finish();
    if (outcome == ScanOutcome::outOfMemory)
        return "out of memory: the point cloud stopped growing at " +
               std::to_string(view.totalVertices) + " points";
    return std::nullopt;
}

// A written PLY file's error, and on stderr how many vertices it left out.
Error plyOutcome(const std::string& path, const PlyFileResult& result) {
    if (result.error) return result.error->message();
    if (result.verticesLeftOut != 0)
        std::fprintf(stderr,
                     "%s: left %zu vertices whose coordinates are not finite out of \"%s\"\n",
                     std::string(kProgramName).c_str(), result.verticesLeftOut, path.c_str());
    return std::nullopt;
}

// The cloud "Draw3D Quaternion" computes from the view's parameters: the
// view's own in point-cloud mode, else that of a second view.
Error writeCloud(const std::string& path, const ViewState& view, GlContext& context,
                 ProgressBar& progress) {
    if (view.quaternionMode) return plyOutcome(path, writePointCloudPly(path, view));
    ViewState cloudView;
    static_cast<ViewParameters&>(cloudView) = view;
    startQuaternionCalculation(cloudView);
    if (Error error = runCalculation(cloudView, context, progress)) return error;
    return plyOutcome(path, writePointCloudPly(path, cloudView));
}

// The mesh of the picture; in point-cloud mode it is generated as the
// drawing generates it for "Surface With Quaternion".
Error writeSurface(const std::string& path, ViewState& view) {
    if (view.quaternionMode)
        if (Error error = geometryError(generateSurface(view), view)) return error;
    return plyOutcome(path, writeSurfaceMeshPly(path, view));
}

// The closed boundary mesh of the view's parameters; its figures go to
// stderr.
Error writeBoundary(const std::string& path, const ViewState& view, std::optional<int> size,
                    ProgressBar& progress) {
    const BoundaryLattice lattice = boundaryLatticeOf(view, size.value_or(view.meshSize));
    constexpr int kBarSteps = 1000;
    const auto start = std::chrono::steady_clock::now();
    const BoundaryMeshFileResult result =
        writeBoundaryMeshFile(path, lattice, [&progress](double fraction) {
            progress.show(static_cast<int>(fraction * kBarSteps), kBarSteps);
            return true;
        });
    progress.finish();
    if (result.error) return result.error;
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%s: boundary mesh \"%s\": %s\n", std::string(kProgramName).c_str(),
                 path.c_str(), boundaryMeshFiguresText(*result.figures, seconds.count()).c_str());
    return std::nullopt;
}

}  // namespace

std::optional<std::string> runBatch(const BatchOptions& options, ProgressBar& progress) {
    Graphics graphics = graphicsFor(options);
    if (graphics.error) return graphics.error;
    GlContext& context = *graphics.context;
    ViewState view;
    applySizes(view, options);
    if (surfaceNeeded(options))
        if (Error error = createView(view, context)) return error;
    if (options.parameterFile)
        if (Error error = loadParameterFile(*options.parameterFile, view)) return error;
    if (options.writeParamsFile)
        if (const auto error = saveParameterFile(*options.writeParamsFile, view))
            return error->message();
    if (Error error = startPicture(view, options)) return error;
    if (Error error = runCalculation(view, context, progress)) return error;
    if (options.cloudFile)
        if (Error error = writeCloud(*options.cloudFile, view, context, progress)) return error;
    if (options.outputFile)
        if (Error error = writeOutputPicture(*options.outputFile, view, context)) return error;
    if (options.surfaceFile)
        if (Error error = writeSurface(*options.surfaceFile, view)) return error;
    if (options.boundaryFile)
        if (Error error =
                writeBoundary(*options.boundaryFile, view, options.boundarySize, progress))
            return error;
    return std::nullopt;
}

}  // namespace velmora
