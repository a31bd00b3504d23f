/*
 * Queues one malloc_trim() on the application's event loop; a flag folds further requests into the
 * one already waiting.
 */
#include "app/freed_memory.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace velmora {

namespace {

bool trimQueued = false;

}  // namespace

void returnFreedMemorySoon() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || trimQueued) return;
    trimQueued = true;
    QMetaObject::invokeMethod(
        application,
        [] {
            // Cleared as the event runs, so memory freed later can queue a new trim.
            trimQueued = false;
            ::malloc_trim(0);
        },
        Qt::QueuedConnection);
}

}  // namespace velmora
