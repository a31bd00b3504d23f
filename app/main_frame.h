// The main window: the menus, tool bar, accelerators and prompts of the
// program, the status bar with its progress of the active calculation.
#pragma once

#include "framework/main_frame.h"

namespace velmora {

class CalculationProgress;

class CMainFrame final : public fw::MainFrame {
public:
    CMainFrame();

    CalculationProgress* calculationProgress() const { return progress_; }
    // Shows the active window's calculation, or hides the bar; called as
    // the active window changes.
    void updateCalculationProgress();

private:
    CalculationProgress* progress_;
};

}  // namespace velmora
