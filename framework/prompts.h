// Everything the framework and the program ask or tell the user through the
// platform's standard dialogs: message boxes and the open and save file
// dialogs. The real implementation shows Qt dialogs; tests install a scripted
// one that records the questions and gives prepared answers.
#pragma once

#include <QString>
#include <optional>

namespace velmora::fw {

enum class MessageIcon { Warning, Information, Critical, Question };

struct FileDialogRequest {
    QString title;             // empty: the dialog's own title
    QString filter;            // pairs such as "BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||"
    QString defaultExtension;  // added to a typed name without one ("bmp" or ".bmp")
    QString initialPath;       // proposed file name, or a folder
    bool mustExist = false;    // open: refuse a name that does not exist
    // save: the name must end in defaultExtension; a name that ends in
    // another is refused with a message, and the dialog stays open
    bool keepExtension = false;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // A box with the application's title as caption, the text, the icon and
    // one OK button; returns when the user has closed it.
    virtual void messageBox(const QString& text, MessageIcon icon = MessageIcon::Warning) = 0;
    // The chosen file to read, or nothing when cancelled. A name that does
    // not exist is returned too, unless the request says it must exist.
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    // The chosen file to write, or nothing when cancelled. Choosing an
    // existing file asks for confirmation first.
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
};

}  // namespace velmora::fw
