#include "crash_report.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace velmora::soak {

namespace {

// Written by the driver, read by the handler: a signal handler may only
// write what is already formatted.
char reportText[16384];
std::atomic<std::size_t> reportLength{0};

void writeAll(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeReport() {
    constexpr char kHeading[] = "\nsoak: the program died in ";
    writeAll(kHeading, sizeof kHeading - 1);
    writeAll(reportText, reportLength.load());
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" void onSanitizerDeath() { writeReport(); }
#else
extern "C" void onFatalSignal(int signal) {
    writeReport();
    // Die of the same signal, so that the exit status tells it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

}  // namespace

void installCrashReport() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers report faults, undefined behaviour and leaks
    // themselves, then end the process through this callback. GCC's
    // undefined-behaviour runtime is a library of its own with its own
    // callback.
    __sanitizer_set_death_callback(onSanitizerDeath);
    if (void* ubsan = dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        using SetCallback = void (*)(void (*)());
        if (auto set =
                reinterpret_cast<SetCallback>(dlsym(ubsan, "__sanitizer_set_death_callback")))
            set(onSanitizerDeath);
        dlclose(ubsan);
    }
#else
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onFatalSignal);
#endif
}

void setCrashReport(std::string_view report) {
    // Readers see either the old length or the new text: the length goes to
    // zero while the text changes.
    reportLength.store(0);
    const std::size_t length = std::min(report.size(), sizeof reportText);
    std::memcpy(reportText, report.data(), length);
    reportLength.store(length);
}

}  // namespace velmora::soak
