/*
 * Walks the loaded shared objects and reopens those with "_dri.so" in their path, adding
 * RTLD_NODELETE; RTLD_NOLOAD keeps dlopen from loading anything new.
 */
#include "framework/gl_driver_pin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace velmora::fw {

namespace {

int pinDriver(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "_dri.so")) dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    // A nonzero result would end the walk early.
    return 0;
}

}  // namespace

void keepOpenGlDriversLoaded() { dl_iterate_phdr(pinDriver, nullptr); }

}  // namespace velmora::fw
