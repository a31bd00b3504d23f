// The application: start-up, the document type, and the idle time that
// drives the calculations of the active window.
#pragma once

#include "framework/application.h"

namespace velmora {

class CVelmoraApp : public fw::Application {
public:
    CVelmoraApp();

    bool InitInstance() override;
    // The framework's idle work, then one calculation step of the active
    // window's document; true while any calculation runs.
    bool OnIdle(long count) override;

    // The command line after the program name (a file to open, or nothing).
    // A parameter file (.vlm) is loaded into the first window as Load
    // Parameter File loads it, once that window is ready.
    void setCommandLine(const QStringList& arguments) { arguments_ = arguments; }

private:
    void OnAppAbout();
    // Loads the parameter file of the command line into the active view
    // once it is ready; nothing when there is none (left).
    void loadStartupParameterFile();

    QStringList arguments_;
    QString startupParameterFile_;
};

// For the viewer's process: the calculation's threads, started from now on,
// give the processor up to the window's thread whenever it has an event to
// answer (and to the rest of the desktop); they lose nothing while it waits.
// The tests leave it out, so that their waits hold on a loaded machine.
void lowerBackgroundWorkPriority();

}  // namespace velmora
