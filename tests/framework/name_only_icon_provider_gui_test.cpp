// The file dialogs name a file's type by its name: they never read a file to
// list it, since some (such as /proc/kmsg) never answer.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/name_only_icon_provider.h"

namespace velmora::fw::testing {
namespace {

TEST(NameOnlyIconProvider, NamesTheTypeByTheNameNotTheContents) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");  // what a PDF file begins with
        return QFileInfo(file.fileName());
    };
    const QFileInfo unnamed = write(QStringLiteral("kmsg"));
    const QFileInfo named = write(QStringLiteral("paper.pdf"));
    // Qt's own provider reads the first one.
    const QString pdf = QFileIconProvider().type(named);
    ASSERT_EQ(pdf, QFileIconProvider().type(unnamed));

    const NameOnlyIconProvider provider;
    EXPECT_EQ(pdf, provider.type(named));
    EXPECT_NE(pdf, provider.type(unnamed));
    EXPECT_FALSE(provider.icon(unnamed).isNull());
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(dir.path())),
              provider.type(QFileInfo(dir.path())));
}

}  // namespace
}  // namespace velmora::fw::testing
