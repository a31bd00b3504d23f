// The soak test drives the viewer in-process: it needs the QApplication on a
// real X display (run_gui_test.sh) and the surface format the viewer asks
// for.
#include <gtest/gtest.h>

#include <QApplication>

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "app/opengl_check.h"

namespace {

// Mesa unloads its OpenGL driver with the QApplication, before
// LeakSanitizer looks for leaks at exit; the memory the driver keeps for the
// life of the process would then show up as leaked, without a module name.
// Marking the loaded drivers as never unloaded keeps that memory reachable.
int keepDriverLoaded(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "_dri.so")) dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::requestDrawingSurfaceFormat();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    dl_iterate_phdr(keepDriverLoaded, nullptr);
    return status;
}
