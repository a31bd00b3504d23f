// The viewer's responsiveness inside the running application: from an arrow
// key to the finished frame, from "Draw3D Quaternion" to the finished cloud
// picture through the idle time, the longest an idle pass holds the window
// while a cloud is calculated, from "Abort" to the stop of a step that
// would take hours, and the longest the window's thread is held by anything
// but the OpenGL drawing, at any mesh size and iteration limit. Needs a
// display (the benchmark script runs it in a private X server).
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
#include "app/view_gl_context.h"
#include "framework/scripted_prompts.h"
#include "jobs/background_step.h"
#include "jobs/background_surface.h"
#include "ui/command_ids.h"

namespace {

using velmora::CVelmoraView;

// The window's thread pass by pass: each event the event loop dispatches,
// each idle pass and each command the benchmark sends, less the OpenGL
// drawing in it. The drawing is the time with a view's context bound and
// the composition of the window (what an update request takes besides the
// painting of its widgets, which counts).
class PassClock {
public:
    // Around one pass: what it took besides the drawing. what names it.
    template <typename Pass>
    auto timed(Pass&& pass, const char* what = "command") {
        const bool outermost = depth_++ == 0;
        const Clocks drawingBefore = drawing();
        const Clocks before = now();
        auto result = pass();
        const Clocks took = now() - before;
        --depth_;
        if (outermost) {
            const Clocks work = took - (drawing() - drawingBefore);
            if (work.wall > longest_.wall) {
                longest_.wall = work.wall;
                longestWhat_ = what;
            }
            longest_.cpu = std::max(longest_.cpu, work.cpu);
            ++passes_;
        }
        return result;
    }

    // Around an event: update requests and exposures compose the window,
    // paints count.
    template <typename Dispatch>
    bool event(QEvent::Type type, const char* receiver, Dispatch&& dispatch) {
        return timed(
            [&] {
                const bool update = type == QEvent::UpdateRequest || type == QEvent::Expose;
                const bool paint = type == QEvent::Paint && paintDepth_ == 0;
                const Clocks paintedBefore = painted_;
                paintDepth_ += paint ? 1 : 0;
                const Clocks before = now();
                const bool handled = dispatch();
                const Clocks took = now() - before;
                paintDepth_ -= paint ? 1 : 0;
                if (paint) painted_ = painted_ + took;
                if (update) composed_ = composed_ + (took - (painted_ - paintedBefore));
                return handled;
            },
            receiver);
    }

    void reset() {
        longest_ = {};
        passes_ = 0;
    }
    // The longest pass as the clock on the wall goes (the thread may have
    // waited, for another thread or for the processor).
    qint64 longest() const { return longest_.wall; }
    // The longest pass as the window's thread used the processor.
    qint64 longestCpu() const { return longest_.cpu; }
    const std::string& longestWhat() const { return longestWhat_; }
    qint64 passes() const { return passes_; }

private:
    struct Clocks {
        qint64 wall = 0;
        qint64 cpu = 0;
        Clocks operator-(const Clocks& other) const { return {wall - other.wall, cpu - other.cpu}; }
        Clocks operator+(const Clocks& other) const { return {wall + other.wall, cpu + other.cpu}; }
    };

    static Clocks now() {
        static QElapsedTimer sinceStart = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return {sinceStart.nsecsElapsed(), velmora::ViewGlContext::threadCpuNanoseconds()};
    }
    Clocks drawing() const {
        return Clocks{velmora::ViewGlContext::boundNanoseconds(),
                      velmora::ViewGlContext::boundCpuNanoseconds()} +
               composed_;
    }

    int depth_ = 0;
    int paintDepth_ = 0;
    Clocks painted_;
    Clocks composed_;
    Clocks longest_;
    std::string longestWhat_;
    qint64 passes_ = 0;
};

PassClock passClock;

class TimedQApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        return passClock.event(event->type(), receiver->metaObject()->className(),
                               [&] { return QApplication::notify(receiver, event); });
    }
};

// The application with a clock on its idle passes. The pass that ends a
// calculation also paints the finished picture; it is timed apart.
class TimedIdleApp : public velmora::CVelmoraApp {
public:
    bool OnIdle(long count) override {
        const bool calculatedBefore = velmora::anyViewCalculating != 0;
        QElapsedTimer clock;
        clock.start();
        const bool more = passClock.timed([&] { return CVelmoraApp::OnIdle(count); }, "idle pass");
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

// A command as the menu sends it, timed as a pass.
bool timedCommand(int id) {
    return passClock.timed([id] { return theApp->mainFrame()->sendCommand(id); });
}

// Runs the event loop until done() holds or ms have passed; whether it holds.
bool runAtMost(const std::function<bool()>& done, qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return done() || clock.elapsed() >= ms; });
    return done();
}

enum class Picture { cloudWithSurface, cloud, surface };

// The longest pass of the window's thread, leaving out the OpenGL drawing,
// through a whole picture at a mesh size and an iteration limit: "Draw3D
// Quaternion" and its calculation, ended by itself or by "Abort" after a few
// seconds, then the paint of the cloud, whose surface is taken up when done
// or cancelled by Abort; or a restart of the height map, taken up or
// cancelled by Escape. An arrow key turns the picture on the way.
void BM_LongestWindowPass(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    const KeptParameters kept(view);
    const auto picture = static_cast<Picture>(state.range(2));
    constexpr qint64 kPhaseMs = 3000;
    constexpr qint64 kAfterMs = 200;
    std::string ended;
    for (auto _ : state) {
        view.meshSize = static_cast<int>(state.range(0));
        view.maxIterations = static_cast<int>(state.range(1));
        view.surfaceWithQuaternion = picture == Picture::cloudWithSurface ? 1 : 0;
        passClock.reset();
        if (picture == Picture::surface) {
            ended = "height map";
            timedCommand(velmora::cmd::kDrawSurfacePlot);
        } else {
            timedCommand(velmora::cmd::kDrawQuaternion);
            runAtMost([&] { return view.isCalculating == 0; }, kPhaseMs);
            ended = view.isCalculating ? "calculation aborted" : "calculation ended";
            if (view.isCalculating) timedCommand(velmora::cmd::kAbort);
            // The paint of the cloud, which asks for its surface.
            const int frames = view.framesDrawn();
            view.update();
            runAtMost([&] { return view.framesDrawn() > frames || view.generatingSurface(); },
                      kPhaseMs);
        }
        passClock.timed(
            [&] {
                QTest::keyClick(&view, Qt::Key_Right);
                return true;
            },
            "arrow key");
        if (runAtMost([&] { return !view.generatingSurface(); }, kPhaseMs)) {
            ended += picture == Picture::cloud ? "" : ", surface taken up";
        } else {
            ended += ", surface cancelled";
            if (picture == Picture::surface)
                passClock.timed(
                    [&] {
                        QTest::keyClick(&view, Qt::Key_Escape);
                        return true;
                    },
                    "Escape");
            else
                timedCommand(velmora::cmd::kAbort);
        }
        runAtMost([] { return false; }, kAfterMs);
        state.SetIterationTime(static_cast<double>(passClock.longest()) * 1e-9);
    }
    runUntil([] { return velmora::backgroundSurfacesRunning() == 0; });
    state.counters["passes"] = static_cast<double>(passClock.passes());
    state.counters["longest_cpu_ms"] = static_cast<double>(passClock.longestCpu()) * 1e-6;
    state.SetLabel(ended + "; longest: " + passClock.longestWhat());
}
BENCHMARK(BM_LongestWindowPass)
    ->ArgsProduct({{80, 320, 1024},
                   {15, 2000000, INT_MAX},
                   {static_cast<int>(Picture::cloudWithSurface), static_cast<int>(Picture::cloud),
                    static_cast<int>(Picture::surface)}})
    ->ArgNames({"mesh", "maxIterations", "picture"})
    ->Iterations(1)  // the time is the longest pass, not the whole run
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TimedQApplication qtApplication(argc, argv);
    velmora::lowerBackgroundWorkPriority();  // as the viewer runs
    theApp = std::make_unique<TimedIdleApp>();
    theApp->setPrompts(std::make_unique<velmora::fw::ScriptedPrompts>());
    if (!theApp->InitInstance()) return 1;
    runUntil([] { return activeView() != nullptr && activeView()->viewReady != 0; });
    // The first picture, drawn, before anything is timed.
    runUntil([] { return activeView()->framesDrawn() > 0; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theApp->ExitInstance();
    theApp.reset();
    return 0;
}
