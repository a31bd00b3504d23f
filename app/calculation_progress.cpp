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
constexpr qint64 kShowAfterMs = 300;  // shorter calculations show no bar
constexpr qint64 kUpdateEveryMs = 250;

double doneShare(const CVelmoraView& view) {
    if (view.gridN <= 0) return 1.0;
    return std::clamp(static_cast<double>(view.sliceIndex) / view.gridN, 0.0, 1.0);
}

int widestTimeLeftText(const QFontMetrics& metrics) {
    // The widest of each form: the most digits, the widest digit.
    const QString samples[] = {timeLeftText(1000, 0.9), timeLeftText(88000, 0.5),
                               timeLeftText(60000000, 0.06)};
    int widest = 0;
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
    if (doneShare <= 0.05 || doneShare >= 1.0 || elapsedMs < 500) return {};
    const double leftSeconds = elapsedMs / 1000.0 * (1.0 - doneShare) / doneShare;
    if (leftSeconds < 1.0) return QStringLiteral("less than a second left");
    if (leftSeconds < 90.0) return QStringLiteral("about %1 s left").arg(qRound(leftSeconds));
    return QStringLiteral("about %1 min left").arg(qRound(leftSeconds / 60.0));
}

CalculationProgress::CalculationProgress(QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar(this)), timeLeft_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(kBarWidth);
    // As wide as its widest text, so that nothing beside it moves.
    timeLeft_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeLeft_->setFixedWidth(widestTimeLeftText(timeLeft_->fontMetrics()));
    layout->addWidget(timeLeft_);
    layout->addWidget(bar_);
    setVisible(false);
}

void CalculationProgress::reportStep(const CVelmoraView& view) {
    fw::Application* app = fw::Application::instance();
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->mainFrame()) : nullptr;
    if (frame && frame->activeView() == &view) frame->updateCalculationProgress();
}

void CalculationProgress::showBusy(bool busy) {
    bar_->setRange(0, busy ? 0 : 1000);
    timeLeft_->clear();
    setVisible(busy);
    lastUpdate_.invalidate();
}

void CalculationProgress::show(const CVelmoraView* view) {
    if (!view || !view->isCalculating) {
        if (isVisible()) setVisible(false);
        return;
    }
    const qint64 elapsed =
        view->calculationClock().isValid() ? view->calculationClock().elapsed() : 0;
    if (elapsed < kShowAfterMs) return;
    if (isVisible() && lastUpdate_.isValid() && lastUpdate_.elapsed() < kUpdateEveryMs) return;
    lastUpdate_.start();
    const double share = doneShare(*view);
    bar_->setValue(static_cast<int>(share * 1000));
    timeLeft_->setText(timeLeftText(elapsed, share));
    setVisible(true);
}

}  // namespace velmora
