// Mesa unloads its OpenGL driver when the QApplication goes, before
// LeakSanitizer looks for leaks at exit: the memory the driver keeps for the
// life of the process would then show up as leaked, without a module name,
// and no suppression could match it. Marking the loaded drivers as never
// unloaded keeps that memory reachable and named. Harmless otherwise.
#pragma once

namespace velmora::fw {

// Call at the end of main(), after the event loop has returned.
void keepOpenGlDriversLoaded();

}  // namespace velmora::fw
