#include "app/about_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "framework/dialog_owner.h"
#include "framework/dialog_text_fit.h"
#include "framework/dialog_units.h"
#include "ui/tool_bar_pictures.h"

namespace velmora {

namespace {

enum class Kind { icon, text, okButton, groupBox };

struct Control {
    Kind kind;
    const char* text;
    QRect units;  // x, y, width, height in dialog units
};

// In template order.
const Control kControls[] = {
    {Kind::icon, nullptr, {11, 21, 20, 20}},
    {Kind::text, "Quaternion fractals in three dimensions.", {49, 18, 143, 8}},
    {Kind::okButton, "OK", {95, 95, 32, 14}},
    {Kind::text, "Made by the Velmora developers.", {49, 34, 125, 8}},
    {Kind::groupBox, "Velmora Version 0.00003", {7, 4, 208, 46}},
    {Kind::text, "The image can be rotated by using the UP, DOWN, LEFT,", {13, 57, 185, 8}},
    {Kind::text, "and RIGHT arrow keys.", {28, 70, 76, 8}},
};

constexpr QSize kDialogUnits{224, 117};

QWidget* makeControl(const Control& control, QDialog& dialog) {
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    switch (control.kind) {
        case Kind::icon: {
            auto* icon = new QLabel(&dialog);
            icon->setPixmap(applicationIcon().pixmap(32, 32));
            return icon;
        }
        case Kind::text:
            return new QLabel(text, &dialog);
        case Kind::groupBox: {
            auto* box = new QGroupBox(text, &dialog);
            box->lower();
            return box;
        }
        case Kind::okButton: {
            auto* ok = new QPushButton(text, &dialog);
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
            return ok;
        }
    }
    return nullptr;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent ? parent : fw::dialogOwner(), Qt::Dialog | Qt::WindowTitleHint |
                                                       Qt::WindowSystemMenuHint |
                                                       Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("About Velmora"));
    setFont(fw::dialogFont());
    const fw::DialogBaseUnits base = fw::dialogBaseUnits(font());
    setFixedSize(fw::dialogUnitsToPixels(kDialogUnits, base));
    QWidget* groupBox = nullptr;
    for (const Control& control : kControls) {
        QWidget* widget = makeControl(control, *this);
        widget->setGeometry(fw::dialogUnitsToPixels(control.units, base));
        if (control.kind == Kind::groupBox) groupBox = widget;
    }
    if (groupBox) groupBox->lower();
    fw::widenToFitTexts(*this);
}

}  // namespace velmora
