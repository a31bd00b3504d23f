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
#include "mesh/boundary_mesh_checks.h"
#include "params/parameter_file.h"
#include "picture/bitmap_file.h"
#include "picture/picture_format.h"
#include "render/gl_context.h"
#include "render/view_graphics.h"
#include "tools/command_line.h"
#include "tools/standard_output.h"

namespace velmora {

namespace {

Status geometryError(GeometryStatus status, const ViewState& view) {
    if (status == GeometryStatus::ok) return {};
    return fail(meshTooLargeMessage(view.meshSize, kMeshOptionAdvice));
}

// The viewer's new window: defaults, the picture size, the window's
// graphics (grid and first surface) and its initial update.
Status createView(ViewState& view, GlContext& context) {
    return geometryError(openView(view, context), view);
}

void applySizes(ViewState& view, const BatchOptions& options) {
    view.meshSize = options.meshSize;
    view.imageWidth = options.imageWidth;
    view.imageHeight = options.imageHeight;
}

// A picture needs real OpenGL: a headless context of the picture's size.
// Without a picture the calculation needs no graphics at all.
Expected<std::unique_ptr<GlContext>> graphicsFor(const BatchOptions& options) {
    if (!options.outputFile) return std::unique_ptr<GlContext>(std::make_unique<NoGlContext>());
    auto headless = HeadlessGlContext::create(options.imageWidth, options.imageHeight);
    if (!headless) return fail("cannot render a picture: " + headless.error());
    return std::unique_ptr<GlContext>(std::move(*headless));
}

// The picture by its name's extension; on the standard output a BMP.
Status writeOutputPicture(const std::string& name, ViewState& view, GlContext& context) {
    const Expected<FrameBitmap> frame = renderPicture(view, context);
    if (!frame) return fail(frame.error());
    if (isStandardOutput(name))
        return storeBitmapFile(outputPath(name), frame->header, frame->pixelBlock());
    return writePicture(name, *frame);
}

// Only the picture and the surface mesh show a surface; the cloud and the
// parameter file never need one, so without those outputs no height map is
// built at all.
bool surfaceNeeded(const BatchOptions& options) {
    return options.outputFile.has_value() || options.surfaceFile.has_value();
}

// "Load Parameter File" and the restart it runs, or the mode command asked for.
Status startPicture(ViewState& view, const BatchOptions& options) {
    const bool surface = surfaceNeeded(options);
    switch (options.mode) {
        case PictureMode::cloud:
            startQuaternionCalculation(view);
            return {};
        case PictureMode::surface:
            if (surface) return geometryError(startSurfacePlot(view), view);
            // The mode "Draw 3D Surface Plot" chooses, without its mesh.
            view.surfacePlotMode = 1;
            view.quaternionMode = 0;
            return {};
        case PictureMode::asLoaded:
            break;
    }
    if (!surface && !view.quaternionMode) return {};
    return geometryError(restartPicture(view), view);
}

// Steps the calculation to its end, as the viewer's idle time does.
Status runCalculation(ViewState& view, GlContext& context, ProgressBar& progress) {
    const int total = stepsForGrid(view.meshSize);
    int done = 0;
    const ScanOutcome outcome = finishCalculation(
        view, context,
        [&progress, &done, total](const ViewState&) { progress.show(++done, total); });
    progress.finish();
    if (outcome == ScanOutcome::outOfMemory)
        return fail("out of memory: the point cloud stopped growing at " +
                    std::to_string(view.totalVertices) + " points");
    return {};
}

// A written PLY file's error, and on stderr how many vertices it left out.
Status plyOutcome(const std::string& path, const Expected<std::size_t, FileError>& written) {
    if (!written) return fail(written.error().message());
    const std::size_t verticesLeftOut = *written;
    if (verticesLeftOut != 0)
        std::fprintf(stderr,
                     "%s: left %zu vertices whose coordinates are not finite out of \"%s\"\n",
                     std::string(kProgramName).c_str(), verticesLeftOut, path.c_str());
    return {};
}

// The cloud "Draw3D Quaternion" computes from the view's parameters: the
// view's own in point-cloud mode, else that of a second view.
Status writeCloud(const std::string& path, const ViewState& view, GlContext& context,
                  ProgressBar& progress) {
    if (view.quaternionMode) return plyOutcome(path, writePointCloudPly(path, view));
    ViewState cloudView;
    static_cast<ViewParameters&>(cloudView) = view;
    startQuaternionCalculation(cloudView);
    if (Status status = runCalculation(cloudView, context, progress); !status) return status;
    return plyOutcome(path, writePointCloudPly(path, cloudView));
}

// The mesh of the picture; in point-cloud mode it is generated as the
// drawing generates it for "Surface With Quaternion".
Status writeSurface(const std::string& path, ViewState& view) {
    if (view.quaternionMode)
        if (Status status = geometryError(generateSurface(view), view); !status) return status;
    return plyOutcome(path, writeSurfaceMeshPly(path, view));
}

// An empty boundary mesh is written (a valid file without triangles) but
// said, with exit status 1, so that no script hands it on unnoticed.
Status emptyBoundaryMeshWarning(const std::string& name, const BoundaryMeshFigures& figures) {
    const Status filled = checkBoundaryMeshNotEmpty(figures, name);
    if (!filled) return fail("warning: " + filled.error());
    return {};
}

// The closed boundary mesh of the view's parameters, shaped for printing as
// the options say; on the standard output a binary STL. Its figures go to
// stderr.
Status writeBoundary(const std::string& name, const ViewState& view, const BatchOptions& options,
                     ProgressBar& progress) {
    const BoundaryLattice lattice =
        boundaryLatticeOf(view, options.boundarySize.value_or(view.meshSize));
    constexpr int kBarSteps = 1000;
    const auto start = std::chrono::steady_clock::now();
    const PrintProgress showProgress = [&progress](PrintStage stage, double done) {
        progress.show(static_cast<int>(done * kBarSteps), kBarSteps, printStageText(stage));
        return true;
    };
    const Expected<std::optional<PrintFigures>> written =
        isStandardOutput(name)
            ? writeBoundaryMeshFile(outputPath(name), MeshFormat::stl, lattice, options.print, view,
                                    showProgress)
            : writeBoundaryMeshFile(name, lattice, options.print, view, showProgress);
    progress.finish();
    if (!written) return fail(written.error());
    const PrintFigures& figures = **written;  // showProgress never cancels
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%s: boundary mesh \"%s\": %s\n", std::string(kProgramName).c_str(),
                 name.c_str(), printFiguresText(figures, options.print, seconds.count()).c_str());
    return emptyBoundaryMeshWarning(name, figures.meshFigures());
}

}  // namespace

Status runBatch(const BatchOptions& options, ProgressBar& progress) {
    Expected<std::unique_ptr<GlContext>> graphics = graphicsFor(options);
    if (!graphics) return fail(graphics.error());
    GlContext& context = **graphics;
    ViewState view;
    applySizes(view, options);
    if (surfaceNeeded(options))
        if (Status status = createView(view, context); !status) return status;
    if (options.parameterFile)
        if (Status status = loadParameterFile(*options.parameterFile, view); !status) return status;
    if (options.writeParamsFile)
        if (const FileStatus saved = saveParameterFile(outputPath(*options.writeParamsFile), view);
            !saved)
            return fail(saved.error().message());
    if (Status status = startPicture(view, options); !status) return status;
    if (Status status = runCalculation(view, context, progress); !status) return status;
    if (options.cloudFile)
        if (Status status = writeCloud(outputPath(*options.cloudFile), view, context, progress);
            !status)
            return status;
    if (options.outputFile)
        if (Status status = writeOutputPicture(*options.outputFile, view, context); !status)
            return status;
    if (options.surfaceFile)
        if (Status status = writeSurface(outputPath(*options.surfaceFile), view); !status)
            return status;
    if (options.boundaryFile)
        if (Status status = writeBoundary(*options.boundaryFile, view, options, progress); !status)
            return status;
    return {};
}

}  // namespace velmora
