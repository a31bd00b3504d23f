// The soak test drives the viewer in-process: it needs the QApplication on a
// real X display (run_gui_test.sh) and the surface format the viewer asks
// for.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/opengl_check.h"
#include "framework/gl_driver_pin.h"

int main(int argc, char** argv) {
    velmora::requestDrawingSurfaceFormat();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    velmora::fw::keepOpenGlDriversLoaded();
    return status;
}
