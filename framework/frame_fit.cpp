/*
 * Resizes the window by the client's shortfall and measures again, since the layout may share out
 * the new space differently.
 */
#include "framework/frame_fit.h"

#include <QLayout>
#include <QWidget>

namespace velmora::fw {

namespace {

void settleLayout(QWidget& window) {
    if (QLayout* layout = window.layout()) layout->activate();
}

}  // namespace

bool fitWindowToClient(QWidget& window, const QWidget& client, QSize clientSize) {
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        settleLayout(window);
        if (client.size() == clientSize) return true;
        // Window 420x340 with client 400x300 gives 20x40, so a wanted client of 500x400 makes the
        // window 520x440.
        const QSize allowance = window.size() - client.size();
        const QSize target = clientSize + allowance;
        if (target == window.size()) return false;
        window.resize(target);
    }
    settleLayout(window);
    return client.size() == clientSize;
}

}  // namespace velmora::fw
