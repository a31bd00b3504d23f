// What a popup menu does just before it opens: its recent-file entries and
// its list of child windows are made anew, and every item takes the state
// its update handler gives it.
#pragma once

#include <QList>
#include <functional>

#include "framework/command_registry.h"

class QMdiSubWindow;
class QMenu;

namespace velmora::fw {

class PromptTable;
class RecentFileList;

// A menu holding the recent-file item shows the entries in its place, or
// the item itself (grayed by its update handler) while the list is empty.
void updateRecentFileEntries(QMenu& menu, const RecentFileList& files, const PromptTable& prompts,
                             const CommandRegistry::Trigger& trigger);

// A menu holding the window commands lists the child windows after them:
// "&1 caption", ..., the active one checked; choosing one activates it.
void updateWindowList(QMenu& menu, const QList<QMdiSubWindow*>& windows,
                      const QMdiSubWindow* active,
                      const std::function<void(QMdiSubWindow*)>& activate);

}  // namespace velmora::fw
