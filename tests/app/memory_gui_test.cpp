// Closing windows gives their memory back to the system.
#include <QCoreApplication>
#include <QEvent>
#include <fstream>

#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

// Twelve windows open and closed three times: what they took (about 12 MiB
// each) is given back, not kept by the allocator for later.
TEST_F(AppTest, ClosedWindowsGiveTheirMemoryBack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator keeps freed memory by design";
#else
    const long start = residentKiB();
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        while (frames().size() < 12) {
            ASSERT_TRUE(command(cmd::kFileNew));
            ASSERT_TRUE(runUntil([&] { return view() != nullptr && view()->viewReady; }));
            waitForPaint();
        }
        const long open = residentKiB();
        while (!frames().empty()) {
            const std::size_t before = frames().size();
            ASSERT_TRUE(command(cmd::kFileClose));
            ASSERT_TRUE(runUntil([&] { return frames().size() < before; }));
        }
        // The trim runs after the windows' deferred deletions.
        for (int n = 0; n < 3; ++n) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        const long closed = residentKiB();
        ASSERT_GT(open - start, 50 * 1024) << "twelve windows took less than expected";
        EXPECT_LT(closed - start, (open - start) / 3)
            << "start " << start << " KiB, open " << open << " KiB, closed " << closed << " KiB";
    }
#endif
}

}  // namespace
}  // namespace velmora::testing
