// The viewer's GUI tests need a QApplication on a real X display
// (run_gui_test.sh), asking for the OpenGL format the program asks for.
#include <gtest/gtest.h>

#include <QApplication>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "app/opengl_check.h"

namespace {

// Mesa unloads its driver when the program ends, before LeakSanitizer looks
// for leaks; the driver's own allocations would then show up without a
// module name and no suppression could match them. Pinning the loaded
// drivers keeps their names in the reports.
int pinDriver(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "_dri.so")) dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The user's numbers have a decimal comma (where the system has the
    // locale): the texts of dialogs and files must keep their points. The
    // QApplication takes the locale from the environment.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    velmora::requestDrawingSurfaceFormat();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    dl_iterate_phdr(pinDriver, nullptr);
    return status;
}
