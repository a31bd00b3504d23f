/*
 * Turns framework requests into commands: a save becomes a queued bitmap export, a calculation
 * step an update hint to the views.
 */
#include "app/velmora_doc.h"

#include <QApplication>
#include <QCursor>

#include "framework/application.h"
#include "framework/main_frame.h"
#include "ui/command_ids.h"

namespace velmora {

CVelmoraDoc::CVelmoraDoc() {
    static const fw::CommandEntry<CVelmoraDoc> kCommands[] = {
        {cmd::kCalculationStep, &CVelmoraDoc::OnCalculationStep},
    };
    addCommands(this, kCommands);
}

bool CVelmoraDoc::OnSaveDocument(const QString& path) {
    // Set before posting, since the queued export reads its file name from here; the true below
    // comes before any bitmap is written.
    bitmapPath = path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (fw::Application* app = fw::Application::instance(); app && app->mainFrame())
        app->mainFrame()->postCommand(cmd::kSaveFrameBitmap);
    QApplication::restoreOverrideCursor();
    return true;
}

void CVelmoraDoc::OnCalculationStep() { UpdateAllViews(nullptr, cmd::kCalculationStep); }

}  // namespace velmora
