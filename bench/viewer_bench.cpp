// The viewer's responsiveness inside the running application: from an arrow
// key to the finished frame, and from "Draw3D Quaternion" to the finished
// cloud picture through the idle time. Needs a display (the benchmark script
// runs it in a private X server).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "app/velmora_view.h"
#include "framework/scripted_prompts.h"
#include "ui/command_ids.h"

namespace {

using velmora::CVelmoraView;

std::unique_ptr<velmora::CVelmoraApp> theApp;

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

void BM_ArrowKeyToFrame(benchmark::State& state) {
    CVelmoraView& view = *activeView();
    theApp->mainFrame()->sendCommand(velmora::cmd::kDrawQuaternion);
    finishCloud(view);
    for (auto _ : state) {
        QTest::keyClick(&view, Qt::Key_Right);
        // The frame the key asked for, drawn (grabbing paints it and waits
        // for it).
        benchmark::DoNotOptimize(view.grabFramebuffer());
    }
    state.SetLabel("cloud with surface, 320x240");
}
BENCHMARK(BM_ArrowKeyToFrame)->Unit(benchmark::kMillisecond);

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

}  // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    theApp = std::make_unique<velmora::CVelmoraApp>();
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
