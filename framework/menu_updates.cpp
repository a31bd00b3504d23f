/*
 * Rebuilds the parts of a popup menu that vary between openings: the recent files and the child
 * windows. Each update first looks for the command items that make a menu its concern and leaves
 * other menus alone. It then deletes the actions its previous run marked with a property and adds
 * new ones with the same mark, so repeated openings do not pile up entries.
 */
#include "framework/menu_updates.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "framework/prompt_table.h"
#include "framework/recent_file_list.h"
#include "framework/standard_commands.h"

namespace velmora::fw {

namespace {

// Actions made for one opening of a menu carry this property and are
// removed before the next.
constexpr const char* kGeneratedRecent = "velmoraRecentEntry";
constexpr const char* kGeneratedWindow = "velmoraWindowEntry";

void removeGenerated(QMenu& menu, const char* marker) {
    // actions() returns a list of its own, so taking actions out of the menu does not disturb the
    // loop.
    for (QAction* action : menu.actions())
        if (action->property(marker).toBool()) {
            menu.removeAction(action);
            delete action;
        }
}

// Generated recent-file entries are skipped because the first is made with the placeholder's own
// id and stands before it; a match there would return an action about to be deleted.
QAction* findCommand(const QMenu& menu, int id) {
    for (QAction* action : menu.actions())
        if (actionCommand(action) == id && !action->property(kGeneratedRecent).toBool())
            return action;
    return nullptr;
}

bool hasWindowCommands(const QMenu& menu) {
    return findCommand(menu, cmd::kWindowNew) || findCommand(menu, cmd::kWindowCascade) ||
           findCommand(menu, cmd::kWindowTile);
}

}  // namespace

void updateRecentFileEntries(QMenu& menu, const RecentFileList& files, const PromptTable& prompts,
                             const CommandRegistry::Trigger& trigger) {
    QAction* placeholder = findCommand(menu, cmd::kRecentFileFirst);
    if (!placeholder) return;
    removeGenerated(menu, kGeneratedRecent);
    // Entry i uses the id kRecentFileFirst + i, so the count must stay within the reserved id
    // range.
    const int count = std::min(files.size(), cmd::kRecentFileLast - cmd::kRecentFileFirst + 1);
    placeholder->setVisible(count == 0);
    for (int i = 0; i < count; ++i) {
        QAction* entry = makeCommandAction(cmd::kRecentFileFirst + i, files.menuText(i), prompts,
                                           &menu, trigger);
        entry->setProperty(kGeneratedRecent, true);
        // Inserting each entry before the same placeholder keeps the list's order.
        menu.insertAction(placeholder, entry);
    }
}

void updateWindowList(QMenu& menu, const QList<QMdiSubWindow*>& windows,
                      const QMdiSubWindow* active,
                      const std::function<void(QMdiSubWindow*)>& activate) {
    if (!hasWindowCommands(menu)) return;
    removeGenerated(menu, kGeneratedWindow);
    if (windows.isEmpty()) return;
    menu.addSeparator()->setProperty(kGeneratedWindow, true);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // The pointer becomes null when the window is destroyed, so a leftover entry then does
        // nothing.
        QPointer<QMdiSubWindow> window = windows[i];
        QString caption = window->windowTitle();
        caption.replace(u'&', QStringLiteral("&&"));
        QAction* entry = menu.addAction(u'&' + QString::number(i + 1) + u' ' + caption);
        entry->setProperty(kGeneratedWindow, true);
        entry->setCheckable(true);
        entry->setChecked(window == active);
        QObject::connect(entry, &QAction::triggered, &menu, [window, activate] {
            if (window) activate(window);
        });
    }
}

}  // namespace velmora::fw
