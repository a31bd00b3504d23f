#include "framework/qt_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <optional>
#include <utility>

#include "framework/file_filter.h"
#include "framework/name_only_icon_provider.h"

namespace velmora::fw {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Warning:
            break;
    }
    return QMessageBox::Warning;
}

QString withoutDot(const QString& extension) {
    return extension.startsWith(u'.') ? extension.mid(1) : extension;
}

// Qt shows a name in a folder that does not exist relative to the root
// folder, without its leading "/"; such a name is shown whole.
void proposeName(QFileDialog& dialog, const QString& path) {
    dialog.selectFile(path);
    const QFileInfo name(path);
    if (name.isRelative() || name.dir().exists()) return;
    if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(path);
}

// A file dialog that may refuse, while it stays open, a name ending in
// another extension than its default one.
class ExtensionKeepingDialog final : public QFileDialog {
public:
    ExtensionKeepingDialog(QWidget* parent, const QString& title, QString caption)
        : QFileDialog(parent, title), caption_(std::move(caption)) {}

    bool keepExtension = false;

    void accept() override {
        const QStringList files = selectedFiles();
        if (keepExtension && !files.isEmpty()) {
            const QString wanted = defaultSuffix();
            QString file = files.front();
            const QString suffix = QFileInfo(file).suffix();
            if (!suffix.isEmpty() && suffix.compare(wanted, Qt::CaseInsensitive) != 0) {
                QMessageBox::warning(
                    this, caption_,
                    QStringLiteral("The file name must end in .%1 for the format chosen.")
                        .arg(wanted));
                return;
            }
            // After a refusal Qt may hand back the name as typed: the
            // ending is added here, as it is to any name typed without one.
            if (suffix.isEmpty()) file += u'.' + wanted;
            kept_ = file;
        }
        QFileDialog::accept();
    }

    // The name accepted with its ending, when the dialog keeps one.
    const std::optional<QString>& keptName() const { return kept_; }

private:
    QString caption_;
    std::optional<QString> kept_;
};

}  // namespace

QtPrompts::QtPrompts(QString caption, std::function<QWidget*()> parent)
    : caption_(std::move(caption)), parent_(std::move(parent)) {}

void QtPrompts::messageBox(const QString& text, MessageIcon icon) {
    QMessageBox box(boxIcon(icon), caption_, text, QMessageBox::Ok, parent_ ? parent_() : nullptr);
    box.exec();
}

std::optional<QString> QtPrompts::openFileName(const FileDialogRequest& request) {
    return runFileDialog(request, false);
}

std::optional<QString> QtPrompts::saveFileName(const FileDialogRequest& request) {
    return runFileDialog(request, true);
}

std::optional<QString> QtPrompts::runFileDialog(const FileDialogRequest& request, bool save) {
    // Made first, so that it outlives the dialog's file list.
    NameOnlyIconProvider iconProvider;
    ExtensionKeepingDialog dialog(parent_ ? parent_() : nullptr, request.title, caption_);
    dialog.keepExtension = save && request.keepExtension;
    // Qt's own dialog, so that the filters show their display texts only.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setIconProvider(&iconProvider);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const bool existingOnly = !save && request.mustExist;
    dialog.setFileMode(existingOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = dialogFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(withoutDot(request.defaultExtension));
    if (!request.initialPath.isEmpty()) proposeName(dialog, request.initialPath);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (dialog.keptName()) return dialog.keptName();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front();
}

}  // namespace velmora::fw
