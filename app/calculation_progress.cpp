/*
 * Shows one of three states in the status bar: a calculation with its time left, a busy surface,
 * or nothing. Steps come in through reportStep(), which lets only the active view through to the
 * main frame; show() then picks the state. The bar's maximum also serves as state: 0 makes the bar
 * run without an end, and showCalculation() reads it back to see whether a measured bar is already
 * up. lastUpdate_ spaces out the updates of a measured bar.
 */
#include "app/calculation_progress.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "app/main_frame.h"
#include "app/velmora_view.h"
#include "framework/application.h"

namespace velmora {

namespace {

constexpr int kBarWidth = 120;
constexpr qint64 kUpdateEveryMs = 250;
// Far more steps than the bar has pixels across, so it moves smoothly.
constexpr int kBarSteps = 1000;

// The widest text the label can show: each form of the time left with the
// most digits of the widest digit, and the cancel hint.
int widestText(const QFontMetrics& metrics) {
    // One sample for each form of the text: under a second, then 88 s, then 60000 s at a share of
    // 0.06, which leaves 940000 s or "about 15667 min left", a number of five digits.
    const QString samples[] = {timeLeftText(1000, 0.9), timeLeftText(88000, 0.5),
                               timeLeftText(60000000, 0.06)};
    int widest = metrics.horizontalAdvance(CalculationProgress::cancelHint());
    for (const QString& sample : samples) {
        QString wide = sample;
        for (QChar& c : wide)
            if (c.isDigit()) c = u'8';
        widest = std::max(widest, metrics.horizontalAdvance(wide));
    }
    return widest;
}

}  // namespace

QString timeLeftText(qint64 elapsedMs, double doneShare) {
    // Too early a share gives a wild estimate, and this test also keeps a share of zero out of the
    // division below.
    if (doneShare <= 0.05 || doneShare >= 1.0 || elapsedMs < 500) return {};
    // Assumes the rest goes at the pace so far: 30 s at a share of 0.25 leaves 30 * 0.75 / 0.25 =
    // 90 s. That is no longer below 90, so it reads "about 2 min left", rounded from 1.5.
    const double leftSeconds = elapsedMs / 1000.0 * (1.0 - doneShare) / doneShare;
    if (leftSeconds < 1.0) return QStringLiteral("less than a second left");
    if (leftSeconds < 90.0) return QStringLiteral("about %1 s left").arg(qRound(leftSeconds));
    return QStringLiteral("about %1 min left").arg(qRound(leftSeconds / 60.0));
}

QString CalculationProgress::cancelHint() { return QStringLiteral("Press Esc to cancel"); }

CalculationProgress::CalculationProgress(QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar(this)), text_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_->setRange(0, kBarSteps);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(kBarWidth);
    // As wide as its widest text, so that nothing beside it moves.
    text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text_->setFixedWidth(widestText(text_->fontMetrics()));
    layout->addWidget(text_);
    layout->addWidget(bar_);
    // Its own width, whatever room the message pane leaves.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setVisible(false);
}

void CalculationProgress::reportStep(const CVelmoraView& view) {
    fw::Application* app = fw::Application::instance();
    // Null without an application or with another kind of main frame; the step then goes unshown.
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->mainFrame()) : nullptr;
    if (frame && frame->activeView() == &view) frame->updateCalculationProgress();
}

void CalculationProgress::show(const CVelmoraView* view) {
    // A calculation goes before a busy surface when both are under way.
    if (view && view->isCalculating) return showCalculation(*view);
    if (view && view->surfaceBusy()) return showBusy();
    lastUpdate_.invalidate();
    if (isVisible()) setVisible(false);
}

void CalculationProgress::showCalculation(const CVelmoraView& view) {
    // A hidden or endless bar does not count as shown, so the first measured share appears at once
    // instead of waiting out the 250 ms.
    const bool shown = isVisible() && bar_->maximum() != 0;
    if (shown && lastUpdate_.isValid() && lastUpdate_.elapsed() < kUpdateEveryMs) return;
    lastUpdate_.start();
    const std::optional<double> share = view.workDoneShare();
    // Without an end until a step has ended and the work is estimated.
    const bool known = share && view.sliceIndex > 0;
    bar_->setRange(0, known ? kBarSteps : 0);
    if (known) {
        bar_->setValue(static_cast<int>(*share * kBarSteps));
        // A clock that was never started counts as 0 ms, for which timeLeftText() gives an empty
        // text.
        const qint64 elapsed =
            view.calculationClock().isValid() ? view.calculationClock().elapsed() : 0;
        text_->setText(timeLeftText(elapsed, *share));
    } else {
        text_->clear();
    }
    if (!isVisible()) setVisible(true);
}

void CalculationProgress::showBusy() {
    // Forgets the last update, so a calculation that follows is not held back by an older one.
    lastUpdate_.invalidate();
    bar_->setRange(0, 0);
    text_->setText(cancelHint());
    if (!isVisible()) setVisible(true);
}

}  // namespace velmora
