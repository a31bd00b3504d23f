// A modal dialog built from a template: its caption, its size and its
// controls with their positions in dialog units, in template order, which is
// also the tab order. Members are exchanged with the edit fields by a table:
// shown when the dialog opens, read back in the table's order on OK, where
// the first text refused shows its message, takes the focus with its text
// selected and keeps the dialog open. The members change only when every
// field passes; Cancel, Escape and the close box read nothing. Radio buttons
// that follow each other in the template form one group; an int member
// exchanged with the group's first button holds the number of the checked
// one (0 for the first). A font whose texts run wider than its average
// character widens the dialog with its controls in proportion (see
// framework/dialog_text_fit.h).
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "framework/dialog_data_exchange.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QLabel;

namespace velmora::fw {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

struct DialogControl {
    // An icon is a picture the dialog's owner puts in: label(id)->setPixmap.
    enum class Kind { defaultButton, button, edit, label, groupBox, radioButton, icon };
    Kind kind;
    int id;  // 0 for labels and group boxes without a number
    // Button, label or group box text. For an edit, the name assistive tools
    // read for the field; null: the text of the label that follows it in the
    // template. Unused for icons.
    const char* text;
    QRect units;  // x, y, width, height in dialog units
};

struct DialogTemplate {
    const char* caption;
    QSize units;
    std::span<const DialogControl> controls;
};

class TemplateDialog : public QDialog {
public:
    // Without a parent the dialog belongs to dialogOwner().
    explicit TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    // The edit field or label with this number, or null.
    QLineEdit* edit(int id) const;
    QLabel* label(int id) const;
    QWidget* control(int id) const;

    // The members and their order of exchange.
    void setExchange(std::vector<ExchangeBinding> bindings);

    // Shows the members in their fields and runs the dialog; QDialog's
    // result (Accepted only after every field passed).
    int exec() override;

    // OK: reads every field; stays open at the first one refused.
    void accept() override;

private:
    void buildControls(const DialogTemplate& dialogTemplate);
    void showMembers();
    void refuse(const ExchangeFailure& failure);
    std::string fieldText(int id) const;

    std::vector<ExchangeBinding> bindings_;
    std::map<int, QWidget*> controls_;
    std::map<int, QButtonGroup*> radioGroups_;  // by the id of the group's first button
    QWidget* firstFocus_ = nullptr;
};

}  // namespace velmora::fw
