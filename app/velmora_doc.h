// The document: it holds only the path of its bitmap. Saving it writes the
// picture of the active view; the calculation steps reach the views through
// it.
#pragma once

#include <QString>

#include "framework/document.h"

namespace velmora {

class CVelmoraDoc : public fw::Document {
public:
    CVelmoraDoc();

    // The path of the document's bitmap file; empty until the document is
    // saved as a bitmap or a parameter file is loaded.
    QString bitmapPath;

    // Records the path and queues the bitmap export to the active view.
    // (Opening reads nothing: the framework only checks the file can be
    // read, and the new view keeps its defaults.)
    bool OnSaveDocument(const QString& path) override;

private:
    // Command 1024: one calculation step in every view of the document.
    void OnCalculationStep();
};

}  // namespace velmora
