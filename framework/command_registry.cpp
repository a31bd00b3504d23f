/*
 * Turns a table of command rows into one QAction each, with the command number stored as the
 * action's data. That number links the parts: a triggered action passes it to the trigger, and
 * applyCommandStates reads it back to ask for the command's state. The constructor builds
 * everything; installKeys and applyCommandStates then work on the finished actions.
 */
#include "framework/command_registry.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace velmora::fw {

namespace {

// The menu text with the first key after "\t", named as the menu names keys.
QString menuText(const CommandRow& row, const QList<QKeySequence>& keys) {
    QString text = QString::fromUtf8(row.text ? row.text : "");
    // "&Undo" with the keys Ctrl+Z and Alt+Backspace becomes "&Undo", a tab and the native name of
    // Ctrl+Z; the second key works but is not shown.
    if (!keys.isEmpty()) text += u'\t' + keys.front().toString(QKeySequence::NativeText);
    return text;
}

QList<QKeySequence> keysOf(const CommandRow& row) {
    if (!row.keys) return {};
    return QKeySequence::listFromString(QString::fromLatin1(row.keys), QKeySequence::PortableText);
}

std::vector<CommandPrompt> promptsOf(std::span<const CommandRow> rows) {
    std::vector<CommandPrompt> prompts;
    for (const CommandRow& row : rows)
        if (row.prompt) prompts.push_back({row.id, row.prompt});
    return prompts;
}

}  // namespace

namespace {

constexpr char kToggleProperty[] = "velmoraToggle";

}  // namespace

bool isToggleAction(const QAction* action) {
    // An action without the property yields an invalid variant, which reads as false.
    return action && action->property(kToggleProperty).toBool();
}

int actionCommand(const QAction* action) {
    bool ok = false;
    // Data that is missing or not a number clears ok and gives 0, so 0 cannot serve as a command
    // number.
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

QAction* makeCommandAction(int id, const QString& text, const PromptTable& prompts, QObject* owner,
                           const CommandRegistry::Trigger& trigger) {
    auto* action = new QAction(text, owner);
    action->setData(id);
    action->setStatusTip(prompts.statusText(id));
    // The connection keeps its own copy of trigger, so the caller's may go.
    QObject::connect(action, &QAction::triggered, owner, [trigger, id] { trigger(id); });
    return action;
}

CommandRegistry::CommandRegistry(std::span<const CommandRow> rows, QSize pictureSize,
                                 QWidget* owner, const Trigger& trigger)
    : prompts_(promptsOf(rows)), pictureSize_(pictureSize) {
    for (const CommandRow& row : rows) {
        const QList<QKeySequence> keys = keysOf(row);
        QAction* action = makeCommandAction(row.id, menuText(row, keys), prompts_, owner, trigger);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        if (row.toggle) action->setProperty(kToggleProperty, true);
        // Without a tip of its own, the action keeps the one Qt derives from its text.
        if (const QString tip = prompts_.toolTip(row.id); !tip.isEmpty()) action->setToolTip(tip);
        if (row.picture) {
            // Must be stored before iconFor, which looks the painter up here.
            pictures_[row.id] = row.picture;
            action->setIcon(iconFor(row.id));
            // The picture is the button's; menu items show text only.
            action->setIconVisibleInMenu(false);
        }
        actions_[row.id] = action;
    }
}

QAction* CommandRegistry::action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QIcon CommandRegistry::iconFor(int id) const {
    QImage image(pictureSize_, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (const auto found = pictures_.find(id); found != pictures_.end()) {
        // The painter ends with this block, before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(QRect(QPoint(0, 0), pictureSize_));
        found->second(painter);
    }
    return QIcon(QPixmap::fromImage(image));
}

void CommandRegistry::installKeys(QWidget& window) const {
    // A window shortcut works only through a widget that has the action, so adding it here frees
    // the key from any menu.
    for (const auto& [id, action] : actions_)
        if (!action->shortcuts().isEmpty()) window.addAction(action);
}

void applyCommandStates(const QList<QAction*>& actions,
                        const std::function<CommandState(int id)>& stateOf) {
    for (QAction* action : actions) {
        const int id = actionCommand(action);
        if (id == 0 || !action->isVisible()) continue;
        const CommandState state = stateOf(id);
        action->setEnabled(state.enabled());
        // A click flips a checkable action by itself; the next pass sets it from stateOf again.
        action->setCheckable(state.checked());
        action->setChecked(state.checked());
    }
}

}  // namespace velmora::fw
