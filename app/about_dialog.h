// The About box (dialog 100): the program's name and version, two credit
// lines and how to turn the picture.
#pragma once

#include "framework/template_dialog.h"

namespace velmora {

class CAboutDlg final : public fw::TemplateDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace velmora
