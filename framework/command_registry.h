// Every command of a program in one place: one action per command number,
// made once, with its menu text, its keys, its status-bar prompt, its tool
// tip and its tool-bar picture. The menus, the tool bar and the keys of the
// main frame all show these same actions, and one update path gives them the
// state of their update handlers.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <span>

#include "framework/command_state.h"
#include "framework/prompt_table.h"

class QAction;
class QIcon;
class QObject;
class QPainter;
class QWidget;

namespace velmora::fw {

// Paints a tool-bar picture into a 16 by 15 pixel square at the origin.
using PicturePainter = void (*)(QPainter& painter);

// One command as the user meets it.
struct CommandRow {
    int id;
    // The menu text with its "&" mnemonic; null for a command that has no
    // menu item (a key only). The menu shows the first key after it.
    const char* text = nullptr;
    // Its keys in the portable text form of QKeySequence, separated by "; ",
    // such as "Ctrl+Z; Alt+Backspace"; null for none.
    const char* keys = nullptr;
    // "status part\ntool tip part" (see CommandPrompt); null for none.
    const char* prompt = nullptr;
    // The tool-bar picture; null for a command without a button.
    PicturePainter picture = nullptr;
    // A toggle: its button shows pressed while its mode or option is on.
    // (Assistive tools then hear of one toggle button all the time.)
    bool toggle = false;
};

// Whether the action of a command is a toggle (see CommandRow).
bool isToggleAction(const QAction* action);

class CommandRegistry {
public:
    using Trigger = std::function<void(int id)>;

    // The actions belong to owner; choosing one calls trigger with its
    // number.
    CommandRegistry(std::span<const CommandRow> rows, QSize pictureSize, QWidget* owner,
                    const Trigger& trigger);

    // The action of id; null for a number without a row.
    QAction* action(int id) const;
    const PromptTable& prompts() const { return prompts_; }
    QSize pictureSize() const { return pictureSize_; }

    // The picture of id drawn on its own; a blank square for a command
    // without one.
    QIcon iconFor(int id) const;

    // Makes the keys of every action work in window, whichever menu it shows.
    void installKeys(QWidget& window) const;

private:
    std::map<int, QAction*> actions_;
    std::map<int, PicturePainter> pictures_;
    PromptTable prompts_;
    QSize pictureSize_;
};

// The command number of a menu or tool-bar action; 0 for separators and the
// actions that carry no command.
int actionCommand(const QAction* action);

// An action made for one opening of a menu (a recent-file entry): its text,
// its prompt and its trigger.
QAction* makeCommandAction(int id, const QString& text, const PromptTable& prompts, QObject* owner,
                           const CommandRegistry::Trigger& trigger);

// The one update path: each action of a command takes the state stateOf
// gives it. It is enabled or grayed; it shows a check mark (a pressed
// button) only while checked, and is checkable only then, so that an
// unchecked menu item shows no empty check box.
void applyCommandStates(const QList<QAction*>& actions,
                        const std::function<CommandState(int id)>& stateOf);

}  // namespace velmora::fw
