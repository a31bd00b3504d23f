// The pacing of repaints in a busy window: held back while busy, painted
// together when their turn comes, and at once when the busy time ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>

#include "framework/paint_pacer.h"
#include "gui_test_app.h"

namespace velmora::fw::testing {
namespace {

using namespace std::chrono_literals;

class CountingLabel final : public QLabel {
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        QLabel::paintEvent(event);
    }
};

class PacedWindow {
public:
    explicit PacedWindow(std::chrono::milliseconds interval)
        : label(new CountingLabel(QStringLiteral("0"), &window)),
          pacer(new PaintPacer(
              window, [this] { return busy; }, interval)) {
        (new QVBoxLayout(&window))->addWidget(label);
        window.show();
        EXPECT_TRUE(runEventLoopUntil([this] { return label->paints > 0; }));
    }

    // Lets every posted event run; no time passes for the pacer's timer.
    void handlePostedEvents() { QCoreApplication::sendPostedEvents(); }

    QWidget window;
    CountingLabel* label;
    PaintPacer* pacer;
    bool busy = false;
};

TEST(PaintPacer, NotBusyRepaintsAsAlways) {
    PacedWindow paced(1h);
    const int before = paced.label->paints;
    paced.label->setText(QStringLiteral("1"));
    paced.handlePostedEvents();
    EXPECT_EQ(paced.label->paints, before + 1);
    EXPECT_FALSE(paced.pacer->holding());
}

// Many changes in a busy time wait; the end of it shows the last at once,
// in one repaint.
TEST(PaintPacer, BusyChangesWaitAndTheEndShowsTheLastAtOnce) {
    PacedWindow paced(1h);
    const int before = paced.label->paints;
    paced.busy = true;
    for (int n = 1; n <= 10; ++n) {
        paced.label->setText(QString::number(n));
        paced.handlePostedEvents();
    }
    EXPECT_EQ(paced.label->paints, before);
    EXPECT_TRUE(paced.pacer->holding());

    paced.pacer->release();  // still busy: nothing happens
    paced.handlePostedEvents();
    EXPECT_EQ(paced.label->paints, before);

    paced.busy = false;
    paced.pacer->release();
    paced.handlePostedEvents();
    EXPECT_EQ(paced.label->paints, before + 1);
    EXPECT_FALSE(paced.pacer->holding());
}

// A long busy time still shows its changes, each interval.
TEST(PaintPacer, ALongBusyTimeRepaintsWhenItsTurnComes) {
    PacedWindow paced(20ms);
    paced.busy = true;
    const int before = paced.label->paints;
    paced.label->setText(QStringLiteral("1"));
    paced.handlePostedEvents();
    EXPECT_EQ(paced.label->paints, before);
    ASSERT_TRUE(runEventLoopUntil([&] { return paced.label->paints > before; }));
    EXPECT_FALSE(paced.pacer->holding());
    EXPECT_TRUE(paced.busy);
}

}  // namespace
}  // namespace velmora::fw::testing
