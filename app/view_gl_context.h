// The view's OpenGL context as the drawing code sees it: the window's
// context, bound and released through the view. It also keeps count of the
// time the window's thread spends with a view's context bound (drawing,
// swapping, reading back), which the viewer benchmark leaves out of the
// window's passes.
#pragma once

#include <QElapsedTimer>
#include <ctime>

#include "framework/view.h"
#include "render/gl_context.h"

namespace velmora {

class ViewGlContext final : public GlContext {
public:
    explicit ViewGlContext(fw::View& view) : view_(view) {}
    ~ViewGlContext() override { stopClock(); }
    ViewGlContext(const ViewGlContext&) = delete;
    ViewGlContext& operator=(const ViewGlContext&) = delete;

    bool makeCurrent() override {
        const bool bound = view_.glMakeCurrent();
        if (bound && !bound_.isValid()) {
            bound_.start();
            boundCpu_ = threadCpuNanoseconds();
        }
        return bound;
    }
    void release() override {
        view_.glDoneCurrent();
        stopClock();
    }
    void swapBuffers() override { view_.glSwapBuffers(); }

    // Nanoseconds with a view's context bound since the program started: as
    // the clock on the wall goes, and as the window's thread has used the
    // processor.
    static qint64 boundNanoseconds() { return boundTotal_; }
    static qint64 boundCpuNanoseconds() { return boundCpuTotal_; }

    // The processor time the calling thread has used.
    static qint64 threadCpuNanoseconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

private:
    void stopClock() {
        if (!bound_.isValid()) return;
        boundTotal_ += bound_.nsecsElapsed();
        boundCpuTotal_ += threadCpuNanoseconds() - boundCpu_;
        bound_.invalidate();
    }

    fw::View& view_;
    QElapsedTimer bound_;
    qint64 boundCpu_ = 0;
    // The window's thread only.
    static inline qint64 boundTotal_ = 0;
    static inline qint64 boundCpuTotal_ = 0;
};

}  // namespace velmora
