/*
 * Gives a main window shortcuts that close or switch the child windows of its MDI area. Each key
 * is a QShortcut owned by the window, so it goes when the window does.
 */
#include "framework/child_window_keys.h"

#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <functional>

namespace velmora::fw {

namespace {

void addKey(QWidget& window, const QKeySequence& key, std::function<void()> action) {
    auto* shortcut = new QShortcut(key, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, std::move(action));
}

}  // namespace

void installChildWindowKeys(QWidget& window, QMdiArea& area) {
    // The actions hold area by reference, so it must exist whenever a key can fire. With no active
    // child, nothing is closed.
    const auto closeActive = [&area] {
        if (QMdiSubWindow* active = area.activeSubWindow()) active->close();
    };
    const auto next = [&area] { area.activateNextSubWindow(); };
    const auto previous = [&area] { area.activatePreviousSubWindow(); };
    addKey(window, QKeySequence(Qt::CTRL | Qt::Key_F4), closeActive);
    addKey(window, QKeySequence(Qt::CTRL | Qt::Key_F6), next);
    addKey(window, QKeySequence(Qt::CTRL | Qt::Key_Tab), next);
    addKey(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), previous);
}

}  // namespace velmora::fw
