// The menus of one menu table, made once and put into the menu bar whenever
// that table is the one shown. Each item carries its command number; the
// item's status-bar prompt comes from the prompt table.
#pragma once

#include <QList>
#include <functional>
#include <span>

#include "framework/frame_resources.h"

class QAction;
class QMenu;
class QWidget;

namespace velmora::fw {

class PromptTable;

// The command number of a menu or tool-bar action; 0 for separators and the
// actions that carry no command.
int actionCommand(const QAction* action);

class MenuSet {
public:
    using Trigger = std::function<void(int id)>;

    MenuSet(std::span<const MenuPopup> table, const PromptTable& prompts, QWidget* owner,
            const Trigger& trigger);

    const QList<QMenu*>& menus() const { return menus_; }
    bool contains(const QMenu* menu) const;

private:
    QList<QMenu*> menus_;
};

// An action for command id: its text, its prompt and its trigger.
QAction* makeCommandAction(int id, const QString& text, const PromptTable& prompts, QObject* owner,
                           const MenuSet::Trigger& trigger);

}  // namespace velmora::fw
