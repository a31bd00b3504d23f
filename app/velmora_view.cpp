#include "app/velmora_view.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/boundary_mesh_export.h"
#include "app/calculation_progress.h"
#include "app/export_commands.h"
#include "app/freed_memory.h"
#include "app/main_frame.h"
#include "app/parameter_file_commands.h"
#include "app/stopping_jobs.h"
#include "app/velmora_doc.h"
#include "app/view_gl_context.h"
#include "fractal/geometry_memory.h"
#include "fractal/sampling.h"
#include "fractal/surface_memo.h"
#include "framework/application.h"
#include "framework/child_frame.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/prompts.h"
#include "jobs/background_step.h"
#include "jobs/background_work_estimate.h"
#include "render/bitmap_export.h"
#include "render/view_graphics.h"
#include "ui/command_ids.h"
#include "ui/view_commands.h"

namespace velmora {

namespace {

// One rotation step of the mouse: this many pixels of dragging turn the
// picture as one arrow key does.
constexpr int kDragPixelsPerStep = 6;

ArrowKey arrowKeyOf(int key) {
    switch (key) {
        case Qt::Key_Up:
            return ArrowKey::Up;
        case Qt::Key_Down:
            return ArrowKey::Down;
        case Qt::Key_Left:
            return ArrowKey::Left;
        case Qt::Key_Right:
            return ArrowKey::Right;
        default:
            return ArrowKey::Other;
    }
}

// Whether a view other than this one is in the middle of a calculation.
bool anotherViewCalculates(const CVelmoraView* self) {
    fw::Application* app = fw::Application::instance();
    if (!app) return false;
    for (const auto& docTemplate : app->docTemplates())
        for (fw::Document* doc : docTemplate->documents())
            for (fw::View* view : doc->views()) {
                const auto* other = dynamic_cast<const CVelmoraView*>(view);
                if (other && other != self && other->isCalculating) return true;
            }
    return false;
}

void tellUser(const QString& text) {
    if (fw::Application* app = fw::Application::instance()) app->prompts().messageBox(text);
}

// The main frame of the program, if it runs.
CMainFrame* mainFrame() {
    fw::Application* app = fw::Application::instance();
    return app ? dynamic_cast<CMainFrame*>(app->mainFrame()) : nullptr;
}

// ---- The commands that need the window: its context, document or files ----

void tellBitmapFailure(BitmapSaveResult result) {
    const std::string_view message = bitmapSaveMessage(result);
    tellUser(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}

// The frame is read back here, where its context is; the file is written
// on a thread of its own (a picture of 8000 by 8000 pixels is 192 MB).
FollowUp writeFrameBitmap(CVelmoraView& view) {
    std::optional<FrameBitmap> read;
    {
        ViewGlContext context(view);
        read = readFrameForBitmap(context);
    }
    if (!read) {
        tellBitmapFailure(BitmapSaveResult::readFailed);
        return FollowUp::none;
    }
    const auto pixels = std::make_shared<const FrameBitmap>(std::move(*read));
    const QString path = view.document()->bitmapPath;
    CMainFrame* frame = mainFrame();
    if (!frame) {
        const BitmapSaveResult result = storeFrameBitmap(path.toStdString(), *pixels);
        if (result != BitmapSaveResult::ok) tellBitmapFailure(result);
        return FollowUp::none;
    }
    frame->fileWrites().start(
        path,
        [pixels](const std::string& file) -> Expected<std::size_t> {
            const BitmapSaveResult result = storeFrameBitmap(file, *pixels);
            if (result != BitmapSaveResult::ok) return fail(std::string(bitmapSaveMessage(result)));
            return std::size_t{0};
        },
        [](const Expected<std::size_t>& written, double) {
            if (!written) tellUser(QString::fromStdString(written.error()));
        });
    return FollowUp::none;
}

FollowUp saveParameterFile(CVelmoraView& view) {
    saveParameterFileCommand(view);
    return FollowUp::none;
}

FollowUp loadParameterFile(CVelmoraView& view) {
    return loadParameterFileCommand(view) ? FollowUp::restart : FollowUp::none;
}

FollowUp exportPointCloud(CVelmoraView& view) {
    exportPointCloudCommand(view);
    return FollowUp::none;
}

FollowUp exportSurfaceMesh(CVelmoraView& view) {
    exportSurfaceMeshCommand(view);
    return FollowUp::none;
}

FollowUp exportBoundaryMesh(CVelmoraView& view) {
    exportBoundaryMeshCommand(view);
    return FollowUp::none;
}

// The window's Abort also stops a height map that takes long; its row
// replaces the one of the command table.
FollowUp abortWork(CVelmoraView& view) {
    view.abortWork();
    return FollowUp::none;
}
bool hasWorkToAbort(const CVelmoraView& view) { return view.isCalculating || view.surfaceBusy(); }

// The rest of the view's commands are in ui/view_commands.cpp.
constexpr ViewCommandRow<CVelmoraView> kWindowCommands[] = {
    {cmd::kSaveFrameBitmap, writeFrameBitmap},
    {cmd::kSaveParameterFile, saveParameterFile},
    {cmd::kLoadParameterFile, loadParameterFile},
    {cmd::kExportPointCloud, exportPointCloud},
    {cmd::kExportSurfaceMesh, exportSurfaceMesh},
    {cmd::kExportBoundaryMesh, exportBoundaryMesh},
    {cmd::kAbort, abortWork, UpdateKind::enable, hasWorkToAbort},
};

// Whether command 1024 comes from the idle time (see StepsFromIdleTime).
bool stepsFromIdleTime = false;

// From a worker thread once a step's slices are scanned: an event that ends
// the idle time's wait, so that its next pass takes the step up (and that
// deletes a cancelled step whose thread has ended).
void wakeIdleTime() { sweepStoppedJobsLater(); }

}  // namespace

CVelmoraView::StepsFromIdleTime::StepsFromIdleTime() { stepsFromIdleTime = true; }

CVelmoraView::StepsFromIdleTime::~StepsFromIdleTime() { stepsFromIdleTime = false; }

CVelmoraView::CVelmoraView()
    : surface_([this] { surfaceFinished(); }, [this] { surfaceBusyChanged(); }) {
    registerCommands();
}

// Its geometry and picture buffers go back to the system once the window's
// widgets are gone too.
CVelmoraView::~CVelmoraView() { returnFreedMemorySoon(); }

CVelmoraDoc* CVelmoraView::document() const { return static_cast<CVelmoraDoc*>(GetDocument()); }

void CVelmoraView::registerCommands() {
    addCommandRows(viewCommands());
    addCommandRows<CVelmoraView>(kWindowCommands);
}

template <class Target>
void CVelmoraView::addCommandRows(std::span<const ViewCommandRow<Target>> rows) {
    for (const ViewCommandRow<Target>& row : rows) {
        addCommand(row.id, [this, &row] {
            const FollowUp what = row.run(*this);
            settleBackgroundStep();
            // A new calculation, or the surface turned on again, asks for
            // the surface of its frames again.
            if (row.id == cmd::kDrawQuaternion || row.id == cmd::kSurfaceWithQuaternion)
                surfaceLeftOut_ = false;
            if (row.id == cmd::kDrawQuaternion) {
                calculationClock_.start();
                letStop(std::move(workEstimate_));
            }
            settleSurface();
            followUp(what);
            CalculationProgress::reportStep(*this);
        });
        if (row.update == UpdateKind::check)
            addUpdateHandler(row.id, [this, &row](fw::CommandState& state) {
                state.SetCheck(row.state(*this) ? 1 : 0);
            });
        if (row.update == UpdateKind::enable)
            addUpdateHandler(
                row.id, [this, &row](fw::CommandState& state) { state.Enable(row.state(*this)); });
    }
}

void CVelmoraView::followUp(FollowUp what) {
    switch (what) {
        case FollowUp::none:
            break;
        case FollowUp::repaint:
            Invalidate();
            break;
        case FollowUp::restart:
            restart();
            break;
        case FollowUp::frameFit:
            fitFrameToPicture();
            break;
        case FollowUp::frameFitRestart:
            fitFrameToPicture();
            restart();
            break;
    }
}

void CVelmoraView::restart() {
    surfaceLeftOut_ = false;
    if (!quaternionMode) return restartSurface();
    const GeometryStatus status = restartPicture(*this);
    settleBackgroundStep();
    settleSurface();
    calculationClock_.start();
    letStop(std::move(workEstimate_));
    reportGeometry(status);
    CalculationProgress::reportStep(*this);
}

// restartPicture in surface mode: a new mesh, generated while the window
// stays responsive. Escape keeps the previous picture; a calculation that
// was switched to the surface ends at its next step all the same.
void CVelmoraView::restartSurface() {
    settleBackgroundStep();
    if (startSurface(SurfaceGeneration::Use::picture)) Invalidate();
}

bool CVelmoraView::startSurface(SurfaceGeneration::Use use) {
    if (surface_.start(*this, use)) return takeSurface();
    // The mesh would leave sliceIndex past the last slice.
    if (use == SurfaceGeneration::Use::picture && isCalculating)
        sliceIndex = std::max(sliceIndex, gridN);
    return false;
}

bool CVelmoraView::takeSurface() {
    const SurfaceGeneration::Use use = surface_.use();
    const std::optional<GeometryStatus> status = surface_.take(*this);
    if (!status) return false;
    switch (use) {
        case SurfaceGeneration::Use::picture:
            reportGeometry(*status);
            break;
        case SurfaceGeneration::Use::frame:
            // As the drawing leaves out a mesh that does not fit.
            if (*status != GeometryStatus::ok) surfaceLeftOut_ = true;
            break;
        case SurfaceGeneration::Use::file:
            reportGeometry(*status);
            if (*status == GeometryStatus::ok) writeSurfaceMeshFile(*this, surfaceFile_);
            surfaceFile_.clear();
            break;
    }
    return true;
}

void CVelmoraView::exportSurfaceMesh(const QString& path) {
    // The picture's mesh: in point-cloud mode the one its frames draw, made
    // from the parameters as they are now.
    bool hasPicturesMesh = meshCoversGrid(*this);
    if (quaternionMode) {
        computeSamplingWindow(*this);
        hasPicturesMesh = surfaceUnchanged(*this);
    }
    if (hasPicturesMesh) return writeSurfaceMeshFile(*this, path);
    surfaceFile_ = path;
    startSurface(SurfaceGeneration::Use::file);
}

// From the event queue: a generation that took longer is done. The picture
// shows it; a frame's surface the view no longer starts from is asked for
// again by the paint.
void CVelmoraView::surfaceFinished() {
    takeSurface();
    Invalidate();
    CalculationProgress::reportStep(*this);
}

void CVelmoraView::surfaceBusyChanged() {
    CalculationProgress::reportStep(*this);
    // Abort follows the busy bar.
    if (CMainFrame* frame = mainFrame(); frame && frame->activeView() == this)
        frame->updateToolBarStates();
}

void CVelmoraView::settleSurface() {
    if (!surface_.running()) return;
    bool wanted = !isCalculating;
    switch (surface_.use()) {
        case SurfaceGeneration::Use::picture:
            wanted = !quaternionMode;
            break;
        case SurfaceGeneration::Use::frame:
            wanted = wanted && quaternionMode && surfaceWithQuaternion && !surfaceLeftOut_;
            break;
        case SurfaceGeneration::Use::file:
            break;
    }
    if (!wanted) surface_.cancel();
}

void CVelmoraView::cancelSurface() {
    if (!surface_.running()) return;
    const SurfaceGeneration::Use use = surface_.use();
    surface_.cancel();
    if (use == SurfaceGeneration::Use::frame) {
        surfaceLeftOut_ = true;
        Invalidate();
    }
    surfaceFile_.clear();
    CalculationProgress::reportStep(*this);
}

void CVelmoraView::abortWork() {
    cancelSurface();
    if (isCalculating) requestAbort(*this);
}

std::optional<FrameSurface> CVelmoraView::frameSurface() {
    settleSurface();
    if (surface_.running()) return std::nullopt;
    if (!quaternionMode || !surfaceWithQuaternion) return FrameSurface::generate;
    if (surfaceLeftOut_) return FrameSurface::leaveOut;
    // The frame sets the sampling window before it asks for the surface.
    computeSamplingWindow(*this);
    if (!surfaceUnchanged(*this)) {
        if (!startSurface(SurfaceGeneration::Use::frame)) return std::nullopt;
    }
    // A frame never generates on the window's thread.
    return surfaceUnchanged(*this) ? FrameSurface::generate : FrameSurface::leaveOut;
}

std::optional<double> CVelmoraView::workDoneShare() const {
    if (!workEstimate_ || !workEstimate_->finished() || restartPending) return std::nullopt;
    return velmora::workDoneShare(workEstimate_->stepWork(), sliceIndex / kSlicesPerStep);
}

void CVelmoraView::reportGeometry(GeometryStatus status) {
    if (status == GeometryStatus::outOfMemory)
        tellUser(QString::fromStdString(meshTooLargeMessage(meshSize)));
}

QSize CVelmoraView::pictureClientSize() const {
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    return {static_cast<int>(std::ceil(imageWidth / ratio)),
            static_cast<int>(std::ceil(imageHeight / ratio))};
}

void CVelmoraView::fitFrameToPicture() { fitFrame(pictureClientSize()); }

// ---- Life cycle ----

void CVelmoraView::OnCreate() {
    {
        ViewGlContext context(*this);
        setupViewGraphics(*this, context);
    }
    startSurface(SurfaceGeneration::Use::picture);
}

void CVelmoraView::OnInitialUpdate() {
    fw::View::OnInitialUpdate();
    viewReady = 1;
    fitFrameToPicture();
}

void CVelmoraView::OnSize(int, int) {
    ViewGlContext context(*this);
    resizeView(*this, context);
    postCommand(cmd::kSetWindowPosition);
}

void CVelmoraView::OnDraw() {
    std::optional<FrameSurface> surface = FrameSurface::generate;
    if (!isCalculating) surface = frameSurface();
    if (!surface) return;  // the window keeps its picture
    ViewGlContext context(*this);
    paintView(*this, context, *surface);
    ++framesDrawn_;
}

void CVelmoraView::OnDestroy() {
    // Cancelled: their threads end by themselves within milliseconds.
    surface_.cancel();
    letStop(std::move(workEstimate_));
    letStop(std::move(backgroundStep_));
    // A window closed while it calculates must not leave the idle time
    // asking for steps that no view will take.
    if (isCalculating) anyViewCalculating = anotherViewCalculates(this) ? 1 : 0;
    isCalculating = 0;
    releaseGeometry(*this);
}

// ---- The calculation ----

void CVelmoraView::OnUpdate(fw::View*, long hint) {
    if (hint != cmd::kCalculationStep) return;
    if (!isCalculating) return;
    if (stepsFromIdleTime)
        stepInBackground();
    else
        calculationStepAndProgress();
}

// One whole step, the one on the worker threads if there is one.
void CVelmoraView::calculationStepAndProgress() {
    if (backgroundStep_) {
        backgroundStep_->wait();
        completeBackgroundStep();
        return;
    }
    const bool firstStep = restartPending != 0;
    ViewGlContext context(*this);
    const ScanOutcome outcome = calculationStep(*this, context);
    estimateWorkAfterFirstStep(firstStep);
    afterStep(outcome);
}

// Takes up the step on the worker threads once it is done and starts the
// next one; the window's thread waits for none of them.
void CVelmoraView::stepInBackground() {
    if (backgroundStep_) {
        if (!backgroundStep_->finished()) return;
        completeBackgroundStep();
        if (!isCalculating) return;
    }
    startBackgroundStep();
}

void CVelmoraView::startBackgroundStep() {
    const bool firstStep = restartPending != 0;
    {
        ViewGlContext context(*this);
        prepareCalculationStep(*this, context);
    }
    estimateWorkAfterFirstStep(firstStep);
    // A step without a slice only ends the calculation.
    if (!stepHasSlices(*this)) {
        afterStep(endStep(*this, false));
        return;
    }
    backgroundStep_ = std::make_unique<BackgroundStep>(*this, wakeIdleTime);
}

void CVelmoraView::completeBackgroundStep() {
    const std::unique_ptr<BackgroundStep> step = std::move(backgroundStep_);
    afterStep(step->complete(*this));
}

// After a command: a step on the worker threads that the command made moot
// is cancelled and contributes nothing. After a restart or the switch to
// the surface the next step starts afresh or ends the calculation; after
// "Abort" the calculation ends at once.
void CVelmoraView::settleBackgroundStep() {
    if (!backgroundStep_) return;
    const bool aborted = stopRequested && quaternionMode && !restartPending;
    if (!aborted && quaternionMode && !restartPending) return;
    letStop(std::move(backgroundStep_));
    if (!aborted) return;
    letStop(std::move(workEstimate_));
    endCalculation(*this);
    Invalidate();
    reportProgress(false);
    document()->SetTitle(document()->GetTitle());
}

// The grid of a new calculation is set up by its first step.
void CVelmoraView::estimateWorkAfterFirstStep(bool firstStep) {
    if (firstStep && isCalculating)
        workEstimate_ = std::make_unique<BackgroundWorkEstimate>(*this, sweepStoppedJobsLater);
}

void CVelmoraView::afterStep(ScanOutcome outcome) {
    // Paints draw nothing while the view calculates; only the step that ends
    // the calculation needs one. (A repaint per step would cost a window
    // composition and a buffer swap each time, and the steps would wait on
    // them.)
    if (!isCalculating) {
        letStop(std::move(workEstimate_));
        Invalidate();
    }
    reportProgress(true);
    if (!isCalculating) document()->SetTitle(document()->GetTitle());
    if (outcome == ScanOutcome::outOfMemory)
        tellUser(QStringLiteral("Out of memory: the calculation stopped with %1 points.")
                     .arg(totalVertices));
}

// The one place that shows a calculation's progress: the caption's countdown
// after every tenth slice, and the status bar's bar (a few times a second at
// most, only for calculations that last).
void CVelmoraView::reportProgress(bool stepDone) {
    if (stepDone && progressDue(*this)) showProgress(slicesRemaining(*this));
    CalculationProgress::reportStep(*this);
}

void CVelmoraView::showProgress(int remaining) {
    if (fw::ChildFrame* frame = GetParentFrame())
        frame->setWindowTitle(QStringLiteral("calc: %1").arg(remaining));
}

// ---- Keys and mouse ----

void CVelmoraView::rotate(ArrowKey key) {
    rotateByKey(*this, key);
    Invalidate();
}

void CVelmoraView::OnKeyDown(int key) { rotate(arrowKeyOf(key)); }

void CVelmoraView::OnMouseDrag(fw::MouseDragPhase phase, QPoint pos, Qt::MouseButtons) {
    if (phase == fw::MouseDragPhase::Press) {
        dragFrom_ = pos;
        return;
    }
    // Dragging right turns like the Right key, dragging down like Down.
    while (pos.x() - dragFrom_.x() >= kDragPixelsPerStep) {
        dragFrom_.rx() += kDragPixelsPerStep;
        rotate(ArrowKey::Right);
    }
    while (dragFrom_.x() - pos.x() >= kDragPixelsPerStep) {
        dragFrom_.rx() -= kDragPixelsPerStep;
        rotate(ArrowKey::Left);
    }
    while (pos.y() - dragFrom_.y() >= kDragPixelsPerStep) {
        dragFrom_.ry() += kDragPixelsPerStep;
        rotate(ArrowKey::Down);
    }
    while (dragFrom_.y() - pos.y() >= kDragPixelsPerStep) {
        dragFrom_.ry() -= kDragPixelsPerStep;
        rotate(ArrowKey::Up);
    }
}

void CVelmoraView::loadParameterFileFrom(const QString& path) {
    if (loadParameterFileNamed(*this, path)) restart();
}

}  // namespace velmora
