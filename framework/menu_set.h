// The menus of one menu table, made once and put into the menu bar whenever
// that table is the one shown. Each item is the registry's action of its
// command.
#pragma once

#include <QList>
#include <span>

#include "framework/frame_resources.h"

class QMenu;
class QWidget;

namespace velmora::fw {

class CommandRegistry;

class MenuSet {
public:
    MenuSet(std::span<const MenuPopup> table, const CommandRegistry& commands, QWidget* owner);

    const QList<QMenu*>& menus() const { return menus_; }
    bool contains(const QMenu* menu) const;

private:
    QList<QMenu*> menus_;
};

}  // namespace velmora::fw
