// Each GUI test starts the test program afresh: application, main frame on
// the screen and active, and the first document's window initialised.
#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "framework/child_frame.h"
#include "framework/main_frame.h"
#include "gui_test_app.h"
#include "qstring_printer.h"

namespace velmora::fw::testing {

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<ChildFrame*> frames() const { return frame->childFrames(); }
    QStringList captions() const;
    TestView* activeView() const;
    QStringList menuTitles() const;

    std::unique_ptr<TestApp> app;
    MainFrame* frame = nullptr;
};

}  // namespace velmora::fw::testing
