// The view of one child window: it owns every parameter, the computed
// geometry and the window's OpenGL context. The window starts in surface
// mode showing the height map; commands change its fields and restart,
// repaint or resize the picture; the idle time steps its calculation.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <span>

#include "app/surface_generation.h"
#include "fractal/calculation.h"
#include "fractal/view_state.h"
#include "framework/view.h"
#include "render/rotation_keys.h"
#include "render/scene.h"

namespace velmora {

class BackgroundStep;
class BackgroundWorkEstimate;
class CVelmoraDoc;
enum class FollowUp;
template <class View>
struct ViewCommandRow;

class CVelmoraView : public fw::View, public ViewState {
public:
    CVelmoraView();
    ~CVelmoraView() override;

    CVelmoraDoc* document() const;

    // restartPicture, then the repaint of surface mode; a mesh that does
    // not fit in memory is reported and the old picture kept.
    void restart();
    // Loads a parameter file as Load Parameter File does once the file is
    // chosen, and restarts the picture when the parameters changed.
    void loadParameterFileFrom(const QString& path);
    // Fits the child window to the picture size (the frame fit).
    void fitFrameToPicture();
    // The picture's size in the window's logical pixels: the picture keeps
    // exactly imageWidth × imageHeight device pixels whatever the screen's
    // pixel ratio.
    QSize pictureClientSize() const;

    // When the running calculation started, for the progress estimate.
    const QElapsedTimer& calculationClock() const { return calculationClock_; }
    // The share of the running calculation's work that its steps done so
    // far hold, once the estimate of its work is there.
    std::optional<double> workDoneShare() const;

    // Whether a height map is being generated for the window, and whether
    // that has gone on long enough to show as busy (a busy bar, Abort).
    bool generatingSurface() const { return surface_.running(); }
    bool surfaceBusy() const { return surface_.busy(); }
    // Escape: stops the height map being generated. The picture of surface
    // mode stays as it was; a point-cloud frame shows the points alone
    // until the next restart asks for its surface again.
    void cancelSurface();
    // "Abort": ends the running calculation at once and stops a height map
    // being generated.
    void abortWork();

    // "Export Surface Mesh...": writes the mesh of the picture to path; a
    // picture without one (a point cloud, a cancelled height map) has it
    // generated on the worker threads first, as a restart does.
    void exportSurfaceMesh(const QString& path);

    // The paints so far that drew a frame (not those that kept the picture).
    int framesDrawn() const { return framesDrawn_; }

    // While one lives, command 1024 comes from the idle time: the step's
    // slices are scanned on worker threads while the window goes on with its
    // events, and a later idle pass that finds them done takes the step up.
    // Sent at other times, the command runs one whole step before it returns.
    class StepsFromIdleTime {
    public:
        StepsFromIdleTime();
        ~StepsFromIdleTime();
        StepsFromIdleTime(const StepsFromIdleTime&) = delete;
        StepsFromIdleTime& operator=(const StepsFromIdleTime&) = delete;
    };

protected:
    void OnCreate() override;
    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, long hint) override;
    void OnDraw() override;
    void OnSize(int width, int height) override;
    void OnDestroy() override;
    void OnKeyDown(int key) override;
    void OnMouseDrag(fw::MouseDragPhase phase, QPoint pos, Qt::MouseButtons buttons) override;

private:
    void registerCommands();
    template <class Target>
    void addCommandRows(std::span<const ViewCommandRow<Target>> rows);
    void followUp(FollowUp what);
    void restartSurface();
    // Starts a height map on the worker threads; true when it was taken up
    // at once.
    bool startSurface(SurfaceGeneration::Use use);
    // Takes up the generation that has finished: the new mesh, or for a
    // frame nothing when the view changed meanwhile; true when a mesh or
    // its failure was taken.
    bool takeSurface();
    void surfaceFinished();
    void surfaceBusyChanged();
    // A generation that a command made moot (a restart, another mode, the
    // surface turned off) is stopped.
    void settleSurface();
    // How the frame about to be painted shows its surface; nothing while
    // the surface it needs is generated (the window keeps its picture).
    std::optional<FrameSurface> frameSurface();
    void calculationStepAndProgress();
    void stepInBackground();
    void startBackgroundStep();
    void completeBackgroundStep();
    void settleBackgroundStep();
    void afterStep(ScanOutcome outcome);
    void estimateWorkAfterFirstStep(bool firstStep);
    void reportProgress(bool stepDone);
    void showProgress(int remaining);
    void reportGeometry(GeometryStatus status);
    void rotate(ArrowKey key);

    QElapsedTimer calculationClock_;
    QPoint dragFrom_;
    // The step being scanned on worker threads, if any.
    std::unique_ptr<BackgroundStep> backgroundStep_;
    // How the work of the running calculation spreads over its steps.
    std::unique_ptr<BackgroundWorkEstimate> workEstimate_;
    // The height map being generated, if any.
    SurfaceGeneration surface_;
    // Set when the surface of a point-cloud frame was cancelled or does not
    // fit in memory: the frames show the points alone until a restart.
    bool surfaceLeftOut_ = false;
    // Where the mesh being generated for a file goes.
    QString surfaceFile_;
    int framesDrawn_ = 0;
};

}  // namespace velmora
