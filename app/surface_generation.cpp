#include "app/surface_generation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaObject>
#include <chrono>

#include "app/calculation_progress.h"
#include "jobs/background_surface.h"

namespace velmora {

namespace {

constexpr std::chrono::milliseconds kQuietWait{500};

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

// While it lives: input is held back, and Escape cancels the generation.
class InputWhileGenerating final : public QObject {
public:
    explicit InputWhileGenerating(BackgroundSurface& surface) : surface_(surface) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputWhileGenerating() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!isUserInput(event->type())) return false;
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            surface_.cancel();
        return true;
    }

private:
    BackgroundSurface& surface_;
};

}  // namespace

std::optional<GeometryStatus> generateSurfaceResponsively(ViewState& view,
                                                          CalculationProgress* progress) {
    QEventLoop loop;
    // The generation ends the loop, cancelled or not.
    BackgroundSurface surface(
        view, [&loop] { QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection); });
    if (!surface.waitFor(kQuietWait)) {
        const InputWhileGenerating input(surface);
        if (progress) progress->showBusy(true);
        loop.exec();
        if (progress) progress->showBusy(false);
    }
    if (surface.cancelled()) return std::nullopt;
    return surface.complete(view);
}

}  // namespace velmora
