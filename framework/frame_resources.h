// What a program gives its main frame, as plain tables: the two menus, the
// tool bar, the accelerators, the command prompts and the status-bar texts.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <span>

namespace velmora::fw {

// One menu item; id 0 is a separator. The text may hold "&" mnemonics and,
// after "\t", the text of its key, which the menu shows right-aligned (the key
// itself comes from the accelerator table). The item with the number
// cmd::RecentFileFirst stands for the recent-file list.
struct MenuItem {
    int id;
    const char* text;
};

inline constexpr MenuItem kMenuSeparator{0, ""};

struct MenuPopup {
    const char* title;
    std::span<const MenuItem> items;
};

// Tool-bar buttons from left to right; 0 is a separator gap.
struct ToolBarButton {
    int id;
};

// keys in the portable text form of QKeySequence, such as "Ctrl+N" or
// "Shift+F6".
struct Accelerator {
    const char* keys;
    int id;
};

// "status part\ntool tip part": the status bar shows the part before "\n"
// while the item is highlighted or the button is under the pointer; a
// button's tool tip is the part after it.
struct CommandPrompt {
    int id;
    const char* text;
};

struct StatusTexts {
    QString ready = QStringLiteral("Ready");
    QString capsLock = QStringLiteral("CAP");
    QString numLock = QStringLiteral("NUM");
    QString scrollLock = QStringLiteral("SCRL");
};

struct FrameResources {
    QString appTitle;  // the main window's title and the message boxes' caption
    QIcon icon;
    std::span<const MenuPopup> noDocumentMenu;  // shown while no child window exists
    std::span<const MenuPopup> documentMenu;    // shown while a child window exists
    std::span<const ToolBarButton> toolBar;
    // The button pictures side by side, one per button (separators have
    // none), each toolBarButtonSize wide.
    QImage toolBarStrip;
    QSize toolBarButtonSize{16, 15};
    std::span<const Accelerator> accelerators;
    std::span<const CommandPrompt> prompts;
    StatusTexts statusTexts;
};

}  // namespace velmora::fw
