/*
 * Builds one popup per table entry out of the registry's actions and keeps the popups in table
 * order.
 */
#include "framework/menu_set.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "framework/command_registry.h"

namespace velmora::fw {

MenuSet::MenuSet(std::span<const MenuPopup> table, const CommandRegistry& commands,
                 QWidget* owner) {
    for (const MenuPopup& popup : table) {
        auto* menu = new QMenu(QString::fromUtf8(popup.title), owner);
        for (const int id : popup.commands) {
            // Id 0 makes a separator; an id for which the registry gives no action adds no item.
            if (id == 0)
                menu->addSeparator();
            else if (QAction* action = commands.action(id))
                menu->addAction(action);
        }
        menus_.append(menu);
    }
}

bool MenuSet::contains(const QMenu* menu) const {
    return std::find(menus_.begin(), menus_.end(), menu) != menus_.end();
}

}  // namespace velmora::fw
