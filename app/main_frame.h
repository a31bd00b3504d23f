// The main window: the menus, tool bar, accelerators and prompts of the
// program, the status bar with its progress of the active calculation.
#pragma once

#include <QMetaObject>

#include "app/background_file_write.h"
#include "app/background_mesh_export.h"
#include "framework/main_frame.h"

namespace velmora {

class CalculationProgress;

class CMainFrame final : public fw::MainFrame {
public:
    CMainFrame();
    // The child windows close in the base class's destructor, which would
    // otherwise still call updateCalculationProgress on this part.
    ~CMainFrame() override;

    CalculationProgress* calculationProgress() const { return progress_; }
    // Shows the active window's calculation, or hides the bar; called as
    // the active window changes.
    void updateCalculationProgress();

    // The exported files being written; the frame waits for them when it
    // goes.
    BackgroundFileWrites& fileWrites() { return fileWrites_; }
    // The boundary meshes being made and written, each with its progress
    // window; the frame cancels them when it goes.
    BackgroundMeshExports& meshExports() { return meshExports_; }

protected:
    // Escape anywhere in the main window cancels the active window's height
    // map while one is generated.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CalculationProgress* progress_;
    QMetaObject::Connection followActiveWindow_;
    BackgroundFileWrites fileWrites_;
    BackgroundMeshExports meshExports_{this};
};

}  // namespace velmora
