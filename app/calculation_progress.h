// The progress of the active window's calculation in the status bar: a bar
// and an estimate of the time left, beside the "calc: %d" of the window's
// caption. Shown only while the active window calculates. What it shows of a
// calculation comes in one way, CMainFrame::updateCalculationProgress (the
// active window's state), whether a step or a change of window asks.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace velmora {

class CVelmoraView;

class CalculationProgress final : public QWidget {
public:
    explicit CalculationProgress(QWidget* parent = nullptr);

    // After a calculation step of view: updates the bar through the main
    // frame when view is the active window's.
    static void reportStep(const CVelmoraView& view);

    // Shows the state of view (null: no active window).
    void show(const CVelmoraView* view);

    // A bar without an end while a height map is generated; off again, the
    // place is empty until the next show.
    void showBusy(bool busy);

private:
    QProgressBar* bar_;
    QLabel* timeLeft_;
    // Every change of the status bar costs a composition of the whole
    // window (it holds OpenGL views): the bar changes a few times a second
    // at most, and only for calculations that last long enough to watch.
    QElapsedTimer lastUpdate_;
};

// "about 12 s left" from the time a calculation has run and the share of it
// done; empty while too little is done to say.
QString timeLeftText(qint64 elapsedMs, double doneShare);

}  // namespace velmora
