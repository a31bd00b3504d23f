// The texts of a document type, kept as one string of fields separated by
// "\n": window title, document name, name for a New dialog, filter name,
// filter extension, file type identifier, file type name. Example:
//   "\nVelmor\nVelmor Document\nBMP Files (*.bmp)\n.bmp\nBmpFileType\nVelmor File Type"
#pragma once

#include <QString>

namespace velmora::fw {

struct DocTemplateStrings {
    QString windowTitle;
    QString docName;  // new documents are titled docName1, docName2, ...
    QString fileNewName;
    QString filterName;  // shown in the open and save dialogs
    QString filterExt;   // default extension, with its dot
    QString fileTypeId;
    QString fileTypeName;

    // Missing fields stay empty; fields beyond the seventh are ignored.
    static DocTemplateStrings parse(const QString& text);
};

}  // namespace velmora::fw
