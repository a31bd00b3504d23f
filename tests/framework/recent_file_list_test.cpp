/*
 * Checks that the recent file list keeps its order, its limit and its menu texts, and that it
 * survives a trip through the settings. The first two tests work on lists in memory. The last one
 * passes lists through a settings store, each part reading what the part before it saved, so their
 * order matters. A global environment points that store at a temporary folder before the first
 * test runs.
 */
#include "framework/recent_file_list.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "qstring_printer.h"

namespace velmora::fw {
namespace {

// The settings store lives in a temporary configuration folder for the whole
// program: QSettings reads XDG_CONFIG_HOME once.
class TemporaryConfigHome : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        ::setenv("XDG_CONFIG_HOME", dir_->path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// The variable exists for its initialiser, which registers the environment before main begins.
// GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] const auto* const configHome =
    ::testing::AddGlobalTestEnvironment(new TemporaryConfigHome);

QSettings store() { return QSettings("Local AppWizard-Generated Applications", "Velmora"); }

TEST(RecentFileListTest, MostRecentFirstEachPathOnceAtMostFour) {
    struct Case {
        QStringList added;
        QStringList expected;
    };
    const Case cases[] = {
        {{"/a"}, {"/a"}},
        {{"/a", "/b", "/c"}, {"/c", "/b", "/a"}},
        {{"/a", "/b", "/a"}, {"/a", "/b"}},
        {{"/a", "/b", "/c", "/d"}, {"/d", "/c", "/b", "/a"}},
        // The fifth distinct path pushes the oldest out.
        {{"/a", "/b", "/c", "/d", "/e"}, {"/e", "/d", "/c", "/b"}},
        // An entry used again moves to the front instead.
        {{"/a", "/b", "/c", "/d", "/a"}, {"/a", "/d", "/c", "/b"}},
        {{"/a", ""}, {"/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added.join(' ').toStdString());
        RecentFileList list;
        for (const QString& path : c.added) list.add(path);
        EXPECT_EQ(c.expected, list.entries());
    }
}

TEST(RecentFileListTest, RemoveAndMenuTexts) {
    RecentFileList list;
    for (const char* path : {"/x/one.bmp", "/x/R&D.bmp", "/x/three.bmp"}) list.add(path);
    EXPECT_EQ("&1 /x/three.bmp", list.menuText(0));
    // Positions count from 0 but the shown numbers from 1. The & in the path is doubled, or the
    // menu would take it for a shortcut mark.
    EXPECT_EQ("&2 /x/R&&D.bmp", list.menuText(1));
    list.remove(1);
    // Two entries are left, so position 7 is out of range and must change nothing.
    list.remove(7);
    EXPECT_EQ((QStringList{"/x/three.bmp", "/x/one.bmp"}), list.entries());
    EXPECT_EQ("", list.menuText(2));
}

TEST(RecentFileListTest, SurvivesSaveAndLoad) {
    {
        RecentFileList list;
        for (const char* path : {"/p/1", "/p/2", "/p/3", "/p/4"}) list.add(path);
        QSettings settings = store();
        list.save(settings);
    }
    {
        QSettings settings = store();
        // Read by key and not through load(), which pins the stored form: File1 is the newest
        // entry.
        EXPECT_EQ("/p/4", settings.value("Recent File List/File1").toString());
        EXPECT_EQ("/p/1", settings.value("Recent File List/File4").toString());
        RecentFileList list;
        list.load(settings);
        EXPECT_EQ((QStringList{"/p/4", "/p/3", "/p/2", "/p/1"}), list.entries());
        // A shorter list leaves no stale values behind.
        list.remove(0);
        // Leaves /p/2 and /p/1, so the save must also drop the File3 and File4 of the first save.
        list.remove(0);
        list.save(settings);
    }
    QSettings settings = store();
    EXPECT_EQ((QStringList{"File1", "File2"}), [&] {
        settings.beginGroup("Recent File List");
        QStringList keys = settings.childKeys();
        settings.endGroup();
        keys.sort();
        return keys;
    }());
    // A list with room for one takes just the newest of the two stored entries.
    RecentFileList smaller(1);
    smaller.load(settings);
    EXPECT_EQ((QStringList{"/p/2"}), smaller.entries());
}

}  // namespace
}  // namespace velmora::fw
