#include "framework/menu_set.h"

#include <QAction>
#include <QMenu>

#include "framework/prompt_table.h"

namespace velmora::fw {

int actionCommand(const QAction* action) {
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

QAction* makeCommandAction(int id, const QString& text, const PromptTable& prompts, QObject* owner,
                           const MenuSet::Trigger& trigger) {
    auto* action = new QAction(text, owner);
    action->setData(id);
    action->setStatusTip(prompts.statusText(id));
    QObject::connect(action, &QAction::triggered, owner, [trigger, id] { trigger(id); });
    return action;
}

MenuSet::MenuSet(std::span<const MenuPopup> table, const PromptTable& prompts, QWidget* owner,
                 const Trigger& trigger) {
    for (const MenuPopup& popup : table) {
        auto* menu = new QMenu(QString::fromUtf8(popup.title), owner);
        for (const MenuItem& item : popup.items) {
            if (item.id == 0)
                menu->addSeparator();
            else
                menu->addAction(makeCommandAction(item.id, QString::fromUtf8(item.text), prompts,
                                                  menu, trigger));
        }
        menus_.append(menu);
    }
}

bool MenuSet::contains(const QMenu* menu) const {
    return std::find(menus_.begin(), menus_.end(), menu) != menus_.end();
}

}  // namespace velmora::fw
