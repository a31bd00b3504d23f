// The real program's windows as the X server sees them, through xdotool:
// for the tests that start the viewer as its own process.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora::testing {

inline constexpr int kXdotoolWaitSeconds = 60;

struct XdotoolResult {
    int exitCode = -1;  // -1 when it did not end normally in time
    QString out;
};

// Runs xdotool with arguments; gives up after kXdotoolWaitSeconds.
XdotoolResult xdotool(const QStringList& arguments);

// The id of a visible window whose title matches the pattern, once there is
// one; empty when none shows within kXdotoolWaitSeconds. A search that fails
// on the way (a window vanishing while xdotool looks at it) is tried again.
QString waitForWindow(const QString& titlePattern);

}  // namespace velmora::testing
