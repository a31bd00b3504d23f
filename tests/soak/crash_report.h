// Names the command a dying run was at. The driver keeps a report (seed,
// step, last commands) up to date; should the process die (of a crash, an
// abort, or a sanitizer's finding), that report is printed before the
// process ends as it would have.
#pragma once

#include <string_view>

namespace velmora::soak {

// Installs the handlers: signal handlers, or under the sanitizers their
// death callback (their own handlers must keep the faults).
void installCrashReport();

// The report to print should the process die now; kept to a fixed size
// (the end is cut).
void setCrashReport(std::string_view report);

}  // namespace velmora::soak
