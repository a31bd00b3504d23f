// The view of one child window: it owns every parameter, the computed
// geometry and the window's OpenGL context. The window starts in surface
// mode showing the height map; commands change its fields and restart,
// repaint or resize the picture; the idle time steps its calculation.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QSize>
#include <memory>
#include <span>

#include "fractal/calculation.h"
#include "fractal/view_state.h"
#include "framework/view.h"
#include "render/rotation_keys.h"

namespace velmora {

class BackgroundStep;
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
    void calculationStepAndProgress();
    void stepInBackground();
    void startBackgroundStep();
    void completeBackgroundStep();
    void settleBackgroundStep();
    void afterStep(ScanOutcome outcome);
    void reportProgress(bool stepDone);
    void showProgress(int remaining);
    void reportGeometry(GeometryStatus status);
    void rotate(ArrowKey key);

    QElapsedTimer calculationClock_;
    QPoint dragFrom_;
    // The step being scanned on worker threads, if any.
    std::unique_ptr<BackgroundStep> backgroundStep_;
};

}  // namespace velmora
