// The Status dialog (template 132): the number of points the last
// calculation found.
#pragma once

#include <QString>

#include "framework/template_dialog.h"

namespace velmora {

class CStatusDlg final : public fw::TemplateDialog {
public:
    explicit CStatusDlg(QWidget* parent = nullptr);

    // The text control 1007 shows.
    QString total;

    int exec() override;
};

}  // namespace velmora
