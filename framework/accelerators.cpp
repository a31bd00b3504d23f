/*
 * Turns each table entry with a readable key text into a window-wide shortcut that passes the
 * entry's id to the trigger.
 */
#include "framework/accelerators.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace velmora::fw {

void installAccelerators(QWidget& window, std::span<const Accelerator> table,
                         const std::function<void(int id)>& trigger) {
    for (const Accelerator& entry : table) {
        const QKeySequence keys(QString::fromLatin1(entry.keys), QKeySequence::PortableText);
        if (keys.isEmpty()) continue;
        auto* shortcut = new QShortcut(keys, &window);
        shortcut->setContext(Qt::WindowShortcut);
        // The connection holds copies of id and trigger, so it does not refer back to the table.
        const int id = entry.id;
        QObject::connect(shortcut, &QShortcut::activated, &window, [trigger, id] { trigger(id); });
    }
}

}  // namespace velmora::fw
