// The main frame's status bar: a stretching message pane that reads "Ready"
// unless a menu item or tool-bar button prompt is shown, and the three key
// panes that show "CAP", "NUM" and "SCRL" only while their lock is on.
#pragma once

#include <QStatusBar>
#include <array>

#include "framework/frame_resources.h"
#include "framework/lock_indicators.h"

class QLabel;

namespace velmora::fw {

class FrameStatusBar final : public QStatusBar {
public:
    FrameStatusBar(const StatusTexts& texts, QWidget* parent);

    // What the message pane shows now.
    QString messageText() const;
    // The text of key pane 0 (caps), 1 (num) or 2 (scroll); empty while off.
    QString lockPaneText(int pane) const;

    void showLockStates(const LockStates& states);

    // Gives a widget of the program a place of its own between the message
    // pane and the key panes. While it shows, the message pane ends at its
    // left edge: a prompt never covers it and is never drawn over it, and
    // it keeps its place whatever the message pane shows. The key panes
    // never move.
    void addBeforeKeyPanes(QWidget* widget);

private:
    QLabel* makeLockPane(const QString& text);

    StatusTexts texts_;
    QLabel* ready_;
    std::array<QLabel*, 3> lockPanes_{};
};

}  // namespace velmora::fw
