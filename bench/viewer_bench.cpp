// The viewer's responsiveness inside the running application: from an arrow
// key to the finished frame, from "Draw3D Quaternion" to the finished cloud
// picture through the idle time, the longest an idle pass holds the window
// while a cloud is calculated, and from "Abort" to the stop of a step that
// would take hours. Needs a display (the benchmark script runs it in a
// private X server).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "app/velmora_view.h"
#include "framework/scripted_prompts.h"
#include "jobs/background_step.h"
#include "ui/command_ids.h"

namespace {

using velmora::CVelmoraView;

// The application with a clock on its idle passes. The pass that ends a
// calculation also paints the finished picture; it is timed apart.
class TimedIdleApp : public velmora::CVelmoraApp {
public:
    bool OnIdle(long count) override {
        const bool calculatedBefore = velmora::anyViewCalculating != 0;
        QElapsedTimer clock;
        clock.start();
        const bool more = CVelmoraApp::OnIdle(count);
        const qint64 took = clock.nsecsElapsed();
        if (calculatedBefore && velmora::anyViewCalculating == 0)
            picturePass = took;
        else if (calculatedBefore)
            longestStepPass = std::max(longestStepPass, took);
        return more;
    }
    void resetClocks() { longestStepPass = picturePass = 0; }

    qint64 longestStepPass = 0;
    qint64 picturePass = 0;
};

std::unique_ptr<TimedIdleApp> theApp;

CVelmoraView* activeView() {
    return dynamic_cast<CVelmoraView*>(theApp->mainFrame()->activeView());
}

// Runs the event loop, idle time included, until done() holds.
void runUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    check.start(1);
    if (!done()) loop.exec();
}

void finishCloud(CVelmoraView& view) {
    runUntil([&view] { return view.isCalculating == 0; });
    benchmark::DoNotOptimize(view.grabFramebuffer());
}

// The cloud of this mesh size, calculated and drawn: where the arrow-key
// benchmarks start.
void showFinishedCloud(CVelmoraView& view, int meshSize) {
    view.meshSize = meshSize;
    theApp->mainFrame()->sendCommand(velmora::cmd::kDrawQuaternion);
    finishCloud(view);
}

// The view's parameters as they were, again when the benchmark ends.
class KeptParameters {
public:
    explicit KeptParameters(CVelmoraView& view) : view_(view), kept_(view) {}
    ~KeptParameters() { static_cast<velmora::ViewParameters&>(view_) = kept_; }

private:
    CVelmoraView& view_;
    velmora::ViewParameters kept_;
};

void BM_ArrowKeyToFrame(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    const KeptParameters kept(view);
    showFinishedCloud(view, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QTest::keyClick(&view, Qt::Key_Right);
        // The frame the key asked for, drawn (grabbing paints it and waits
        // for it).
        benchmark::DoNotOptimize(view.grabFramebuffer());
    }
    state.SetLabel("cloud with surface, 320x240");
}
BENCHMARK(BM_ArrowKeyToFrame)->Arg(80)->Arg(320)->ArgName("mesh")->Unit(benchmark::kMillisecond);

// What the user waits for: from the key to the window's buffer swap after
// the new frame was composed into the whole window.
void BM_ArrowKeyToScreen(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    const KeptParameters kept(view);
    showFinishedCloud(view, static_cast<int>(state.range(0)));
    int swaps = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&swaps] { ++swaps; });
    for (auto _ : state) {
        const int before = swaps;
        QTest::keyClick(&view, Qt::Key_Right);
        runUntil([&swaps, before] { return swaps > before; });
    }
    QObject::disconnect(counting);
    state.SetLabel("cloud with surface, 320x240, composed into the window");
}
BENCHMARK(BM_ArrowKeyToScreen)->Arg(80)->Arg(320)->ArgName("mesh")->Unit(benchmark::kMillisecond);

void BM_DrawQuaternionToCloudPicture(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    for (auto _ : state) {
        theApp->mainFrame()->sendCommand(velmora::cmd::kDrawQuaternion);
        finishCloud(view);
    }
    state.SetLabel("mesh 80, 41 steps through the idle time");
}
BENCHMARK(BM_DrawQuaternionToCloudPicture)->Unit(benchmark::kMillisecond);

void BM_DrawQuaternionStepsOnly(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    for (auto _ : state) {
        theApp->mainFrame()->sendCommand(velmora::cmd::kDrawQuaternion);
        runUntil([&view] { return view.isCalculating == 0; });
    }
}
BENCHMARK(BM_DrawQuaternionStepsOnly)->Unit(benchmark::kMillisecond);

void BM_StepsSentDirectly(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    for (auto _ : state) {
        theApp->mainFrame()->sendCommand(velmora::cmd::kDrawQuaternion);
        while (view.isCalculating) theApp->mainFrame()->sendCommand(velmora::cmd::kCalculationStep);
    }
}
BENCHMARK(BM_StepsSentDirectly)->Unit(benchmark::kMillisecond);

void BM_LongestIdleStepPass(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    const KeptParameters kept(view);
    view.meshSize = static_cast<int>(state.range(0));
    qint64 picturePass = 0;
    for (auto _ : state) {
        theApp->resetClocks();
        theApp->mainFrame()->sendCommand(velmora::cmd::kDrawQuaternion);
        runUntil([&view] { return view.isCalculating == 0; });
        state.SetIterationTime(static_cast<double>(theApp->longestStepPass) * 1e-9);
        picturePass = std::max(picturePass, theApp->picturePass);
    }
    state.counters["picture_pass_ms"] = static_cast<double>(picturePass) * 1e-6;
    state.SetLabel("the longest idle pass of a whole calculation");
}
BENCHMARK(BM_LongestIdleStepPass)
    ->Arg(80)
    ->Arg(320)
    ->Arg(1024)
    ->ArgName("mesh")
    ->Iterations(5)  // the time is the longest pass, not the whole run
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every sample stays inside for good (the Julia set of z² with c = 0 is the
// unit ball, and the zoomed grid lies within it): one step takes hours.
void BM_AbortAStepThatWouldTakeHours(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    const KeptParameters kept(view);
    view.juliaMode = 1;
    view.cr = view.ci = view.cj = view.ck = 0.0;
    view.magnification = 10.0;
    view.maxIterations = INT_MAX;
    qint64 longestIdlePass = 0;
    for (auto _ : state) {
        theApp->mainFrame()->sendCommand(velmora::cmd::kDrawQuaternion);
        runUntil([] { return velmora::backgroundStepsRunning() == 1; });
        theApp->resetClocks();
        QElapsedTimer clock;
        clock.start();
        runUntil([&clock] { return clock.elapsed() >= 50; });  // the window goes on
        longestIdlePass = std::max(longestIdlePass, theApp->longestStepPass);
        clock.start();
        theApp->mainFrame()->sendCommand(velmora::cmd::kAbort);
        runUntil([] { return velmora::backgroundStepsRunning() == 0; });
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    }
    state.counters["longest_idle_pass_ms"] = static_cast<double>(longestIdlePass) * 1e-6;
    state.SetLabel("until the step's thread has stopped");
}
BENCHMARK(BM_AbortAStepThatWouldTakeHours)
    ->Iterations(10)  // each lets the window run 50 ms first
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    theApp = std::make_unique<TimedIdleApp>();
    theApp->setPrompts(std::make_unique<velmora::fw::ScriptedPrompts>());
    if (!theApp->InitInstance()) return 1;
    runUntil([] { return activeView() != nullptr && activeView()->viewReady != 0; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theApp->ExitInstance();
    theApp.reset();
    return 0;
}
