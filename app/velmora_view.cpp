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
#include "app/surface_generation.h"
#include "app/velmora_doc.h"
#include "app/view_gl_context.h"
#include "fractal/background_step.h"
#include "fractal/geometry_memory.h"
#include "framework/application.h"
#include "framework/child_frame.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/prompts.h"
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

// ---- The commands that need the window: its context, document or files ----

FollowUp writeFrameBitmap(CVelmoraView& view) {
    ViewGlContext context(view);
    const BitmapSaveResult result =
        saveFrameBitmap(context, view.document()->bitmapPath.toStdString());
    if (result == BitmapSaveResult::ok) return FollowUp::none;
    const std::string_view message = bitmapSaveMessage(result);
    tellUser(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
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

// The rest of the view's commands are in ui/view_commands.cpp.
constexpr ViewCommandRow<CVelmoraView> kWindowCommands[] = {
    {cmd::kSaveFrameBitmap, writeFrameBitmap},    {cmd::kSaveParameterFile, saveParameterFile},
    {cmd::kLoadParameterFile, loadParameterFile}, {cmd::kExportPointCloud, exportPointCloud},
    {cmd::kExportSurfaceMesh, exportSurfaceMesh}, {cmd::kExportBoundaryMesh, exportBoundaryMesh},
};

// Whether command 1024 comes from the idle time (see StepsFromIdleTime).
bool stepsFromIdleTime = false;

// From a worker thread once a step's slices are scanned: an event that ends
// the idle time's wait, so that its next pass takes the step up.
void wakeIdleTime() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
}

}  // namespace

CVelmoraView::StepsFromIdleTime::StepsFromIdleTime() { stepsFromIdleTime = true; }

CVelmoraView::StepsFromIdleTime::~StepsFromIdleTime() { stepsFromIdleTime = false; }

CVelmoraView::CVelmoraView() { registerCommands(); }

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
            if (row.id == cmd::kDrawQuaternion) calculationClock_.start();
            followUp(what);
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
    if (!quaternionMode) return restartSurface();
    const GeometryStatus status = restartPicture(*this);
    settleBackgroundStep();
    calculationClock_.start();
    reportGeometry(status);
}

// restartPicture in surface mode: a new mesh, generated while the window
// stays responsive. Escape keeps the previous picture; a calculation that
// was switched to the surface then ends at its next step all the same.
void CVelmoraView::restartSurface() {
    settleBackgroundStep();
    fw::Application* app = fw::Application::instance();
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->mainFrame()) : nullptr;
    const std::optional<GeometryStatus> status =
        generateSurfaceResponsively(*this, frame ? frame->calculationProgress() : nullptr);
    if (frame) frame->updateCalculationProgress();
    if (!status) {
        if (isCalculating) sliceIndex = std::max(sliceIndex, gridN);
        return;
    }
    reportGeometry(*status);
    Invalidate();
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
    ViewGlContext context(*this);
    reportGeometry(createViewGraphics(*this, context));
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
    ViewGlContext context(*this);
    paintView(*this, context);
}

void CVelmoraView::OnDestroy() {
    backgroundStep_.reset();  // cancelled: it stops at once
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
    ViewGlContext context(*this);
    afterStep(calculationStep(*this, context));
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
    {
        ViewGlContext context(*this);
        prepareCalculationStep(*this, context);
    }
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
    backgroundStep_.reset();
    if (!aborted) return;
    endCalculation(*this);
    Invalidate();
    reportProgress(false);
    document()->SetTitle(document()->GetTitle());
}

void CVelmoraView::afterStep(ScanOutcome outcome) {
    // Paints draw nothing while the view calculates; only the step that ends
    // the calculation needs one. (A repaint per step would cost a window
    // composition and a buffer swap each time, and the steps would wait on
    // them.)
    if (!isCalculating) Invalidate();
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
