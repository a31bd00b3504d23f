// The GUI tests need a QApplication on a real X display (run_gui_test.sh).
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/gl_driver_pin.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    velmora::fw::keepOpenGlDriversLoaded();
    return status;
}
