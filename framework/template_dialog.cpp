/*
 * Turns a template into Qt widgets and moves values between them and the caller's variables.
 * Construction fills two lookups by control number, one for widgets and one for radio groups, on
 * which the later steps rely. setExchange() must come before exec(), because exec() copies the
 * variables into the widgets on opening. A click on OK arrives in accept(), which converts the
 * field texts first and then either writes through the bindings or hands the failure to refuse().
 */
#include "framework/template_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "framework/application.h"
#include "framework/dialog_owner.h"
#include "framework/dialog_text_fit.h"
#include "framework/dialog_units.h"
#include "framework/prompts.h"

namespace velmora::fw {

namespace {

// Room for the frame's own buttons' padding: a dialog-unit button is smaller
// than Qt's default push button minimum.
QPushButton* makeButton(const DialogControl& control, QDialog& dialog) {
    auto* button = new QPushButton(QString::fromUtf8(control.text), &dialog);
    // As on the platform: Enter presses the push button that has the focus,
    // which shows the default frame meanwhile; the default button otherwise.
    button->setAutoDefault(true);
    button->setDefault(control.kind == DialogControl::Kind::defaultButton);
    // The click calls accept() virtually, so OK runs the checks in TemplateDialog::accept(). A
    // button with a number other than these two gets no connection here.
    if (control.id == kIdOk)
        QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (control.id == kIdCancel)
        QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::reject);
    return button;
}

QWidget* makeControl(const DialogControl& control, QDialog& dialog) {
    switch (control.kind) {
        case DialogControl::Kind::defaultButton:
        case DialogControl::Kind::button:
            return makeButton(control, dialog);
        case DialogControl::Kind::edit: {
            auto* field = new QLineEdit(&dialog);
            if (control.text) field->setAccessibleName(QString::fromUtf8(control.text));
            return field;
        }
        case DialogControl::Kind::label:
            return new QLabel(QString::fromUtf8(control.text), &dialog);
        case DialogControl::Kind::groupBox:
            return new QGroupBox(QString::fromUtf8(control.text), &dialog);
        case DialogControl::Kind::radioButton:
            return new QRadioButton(QString::fromUtf8(control.text), &dialog);
        case DialogControl::Kind::icon:
            return new QLabel(&dialog);
    }
    return nullptr;
}

// The value must hold exactly the type the member points to, since std::get throws on any other
// alternative: a float* takes a float, not a double.
void setMember(const std::variant<int*, float*, double*>& member, const ExchangeValue& value) {
    std::visit(
        [&value](auto* field) { *field = std::get<std::remove_pointer_t<decltype(field)>>(value); },
        member);
}

ExchangeValue memberValue(const std::variant<int*, float*, double*>& member) {
    return std::visit([](auto* field) { return ExchangeValue(*field); }, member);
}

}  // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent ? parent : dialogOwner(), Qt::Dialog | Qt::WindowTitleHint |
                                                   Qt::WindowSystemMenuHint |
                                                   Qt::WindowCloseButtonHint) {
    setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    // The font fixes the size of a dialog unit, so it is set before anything is converted to
    // pixels. The widening comes last because it works on the finished controls.
    setFont(dialogFont());
    setFixedSize(dialogUnitsToPixels(dialogTemplate.units, dialogBaseUnits(font())));
    buildControls(dialogTemplate);
    widenToFitTexts(*this);
}

void TemplateDialog::buildControls(const DialogTemplate& dialogTemplate) {
    const DialogBaseUnits base = dialogBaseUnits(font());
    std::vector<QWidget*> groupBoxes;
    QButtonGroup* radioGroup = nullptr;  // the group a following radio button joins
    QLineEdit* unnamed = nullptr;        // an edit that the next label names
    for (const DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = makeControl(control, *this);
        if (unnamed && control.kind == DialogControl::Kind::label)
            unnamed->setAccessibleName(QString::fromUtf8(control.text));
        // An edit without a name waits for just one control: if the next one is not a label, it
        // stays unnamed.
        unnamed = control.kind == DialogControl::Kind::edit && !control.text
                      ? static_cast<QLineEdit*>(widget)
                      : nullptr;
        widget->setGeometry(dialogUnitsToPixels(control.units, base));
        if (control.kind == DialogControl::Kind::groupBox) groupBoxes.push_back(widget);
        if (control.kind != DialogControl::Kind::radioButton) {
            radioGroup = nullptr;
        } else {
            if (!radioGroup) {
                radioGroup = new QButtonGroup(this);
                radioGroups_[control.id] = radioGroup;
            }
            // The size is taken before the button joins, so numbers start at 0: radio buttons 10,
            // 11 and 12 in a row become 0, 1 and 2 in the group stored under 10.
            radioGroup->addButton(static_cast<QRadioButton*>(widget), radioGroup->buttons().size());
        }
        // Controls numbered 0 cannot be looked up later; if a number repeats, the last widget
        // wins.
        if (control.id != 0) controls_[control.id] = widget;
        if (!firstFocus_ && widget->focusPolicy() != Qt::NoFocus) firstFocus_ = widget;
    }
    // Group boxes frame the fields; they must not cover them.
    for (QWidget* box : groupBoxes) box->lower();
}

QWidget* TemplateDialog::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

// Null for an unknown number and also for a control of another kind, so showMembers() and refuse()
// can try a radio group's number here.
QLineEdit* TemplateDialog::edit(int id) const { return qobject_cast<QLineEdit*>(control(id)); }

QLabel* TemplateDialog::label(int id) const { return qobject_cast<QLabel*>(control(id)); }

// The bindings point at the caller's variables, which must therefore outlive the dialog's use of
// them.
void TemplateDialog::setExchange(std::vector<ExchangeBinding> bindings) {
    bindings_ = std::move(bindings);
}

void TemplateDialog::showMembers() {
    for (const ExchangeBinding& binding : bindings_) {
        const ExchangeValue value = memberValue(binding.member());
        if (QLineEdit* field = edit(binding.step().controlId))
            field->setText(QString::fromStdString(exchangeText(value)));
        const auto radios = radioGroups_.find(binding.step().controlId);
        if (radios == radioGroups_.end()) continue;
        const int* checked = std::get_if<int>(&value);
        // A number without a button, such as -1 or 3 in a group of three, leaves the buttons as
        // they were.
        if (QAbstractButton* button = checked ? radios->second->button(*checked) : nullptr)
            button->setChecked(true);
    }
}

// An edit field's text, or the number of a radio group's checked button
// ("-1" when none is).
std::string TemplateDialog::fieldText(int id) const {
    const auto radios = radioGroups_.find(id);
    if (radios != radioGroups_.end()) return std::to_string(radios->second->checkedId());
    const QLineEdit* field = edit(id);
    return field ? field->text().toStdString() : std::string();
}

int TemplateDialog::exec() {
    showMembers();
    // The tab reason makes a line edit select its whole text, so typing replaces the value shown.
    if (firstFocus_) firstFocus_->setFocus(Qt::TabFocusReason);
    return QDialog::exec();
}

void TemplateDialog::accept() {
    std::vector<ExchangeStep> steps;
    for (const ExchangeBinding& binding : bindings_) steps.push_back(binding.step());
    const Expected<std::vector<ExchangeValue>, ExchangeFailure> values =
        saveExchange(steps, [this](int id) { return fieldText(id); });
    if (!values) {
        refuse(values.error());
        return;
    }
    // Values and bindings share one index. The writes come before QDialog::accept(), so the
    // members are already new when exec() returns.
    for (std::size_t index = 0; index < bindings_.size(); ++index)
        setMember(bindings_[index].member(), (*values)[index]);
    QDialog::accept();
}

void TemplateDialog::refuse(const ExchangeFailure& failure) {
    const QString message = QString::fromStdString(failure.message);
    // The message comes first and the focus after it, so that the field has the focus once the box
    // is gone. Without an Application the field is still selected, but no message appears.
    if (Application* app = Application::instance())
        app->prompts().messageBox(message, MessageIcon::Warning);
    if (QLineEdit* field = edit(failure.controlId)) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

}  // namespace velmora::fw
