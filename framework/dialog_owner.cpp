/*
 * Looks the owner up afresh at each call, and an open modal widget wins even without an
 * Application.
 */
#include "framework/dialog_owner.h"

#include <QApplication>

#include "framework/application.h"
#include "framework/main_frame.h"

namespace velmora::fw {

QWidget* dialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    const Application* app = Application::instance();
    return app ? app->mainFrame() : nullptr;
}

}  // namespace velmora::fw
