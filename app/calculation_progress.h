// The progress of the active window's work in the status bar, at a place of
// its own left of the key panes: while it calculates, a bar and an estimate
// of the time left beside the "calc: %d" of the window's caption (the bar
// runs without an end until the first step has ended and the work has been
// estimated); while a height map takes long, a busy bar and how to cancel.
// Nothing otherwise. A prompt never covers it, and it never moves.
// What it shows comes in one way, CMainFrame::updateCalculationProgress
// (the active window's state), whether a step, a surface or a change of
// window asks.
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

    // After a change of view's work (a step, a start, a surface that
    // counts as busy or has ended): updates the bar through the main frame
    // when view is the active window's.
    static void reportStep(const CVelmoraView& view);

    // Shows the state of view (null: no active window).
    void show(const CVelmoraView* view);

    // What the text beside the busy bar says.
    static QString cancelHint();

private:
    void showCalculation(const CVelmoraView& view);
    void showBusy();

    QProgressBar* bar_;
    QLabel* text_;
    // Every change of the status bar costs a composition of the whole
    // window (it holds OpenGL views): the bar changes a few times a second
    // at most.
    QElapsedTimer lastUpdate_;
};

// "about 12 s left" from the time a calculation has run and the share of its
// work done; empty while too little is done to say.
QString timeLeftText(qint64 elapsedMs, double doneShare);

}  // namespace velmora
