// The viewer's GUI tests need a QApplication on a real X display
// (run_gui_test.sh), asking for the OpenGL format the program asks for.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/opengl_check.h"
#include "framework/gl_driver_pin.h"

int main(int argc, char** argv) {
    // The user's numbers have a decimal comma (where the system has the
    // locale): the texts of dialogs and files must keep their points. The
    // QApplication takes the locale from the environment.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    velmora::requestDrawingSurfaceFormat();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    velmora::fw::keepOpenGlDriversLoaded();
    return status;
}
