// What a program gives its main frame, as plain tables: its commands, the two
// menus, the tool bar and the status-bar texts.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>
#include <span>

#include "framework/command_registry.h"

namespace velmora::fw {

// A popup of a menu: its title and its commands in order; 0 is a separator.
// The texts come from the command rows. The number cmd::kRecentFileFirst
// stands for the recent-file list.
struct MenuPopup {
    const char* title;
    std::span<const int> commands;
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
    // Every command: its text, keys, prompt and picture.
    std::span<const CommandRow> commands;
    // The tool bar's buttons from left to right; 0 is a separator gap.
    std::span<const int> toolBar;
    QSize toolBarButtonSize{16, 15};
    StatusTexts statusTexts;
};

}  // namespace velmora::fw
