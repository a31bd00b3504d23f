// The prompts as Qt's message box and file dialog.
#pragma once

#include <functional>

#include "framework/prompts.h"

class QWidget;

namespace velmora::fw {

class QtPrompts final : public Prompts {
public:
    // caption: the application's title; parent: the window the dialogs
    // belong to at the time they open (may give null).
    QtPrompts(QString caption, std::function<QWidget*()> parent);

    void messageBox(const QString& text, MessageIcon icon) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;

private:
    std::optional<QString> runFileDialog(const FileDialogRequest& request, bool save);

    QString caption_;
    std::function<QWidget*()> parent_;
};

}  // namespace velmora::fw
