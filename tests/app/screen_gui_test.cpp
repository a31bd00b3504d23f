// What the screen shows: a grab of the X screen where the view sits, against
// the batch renderer's picture of the same parameters (the window's turn and
// mode saved in a parameter file).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "app/velmora_view.h"
#include "app_test_fixture.h"
#include "params/parameter_file.h"

namespace velmora::testing {
namespace {

using ScreenTest = AppTest;

QImage batchPicture(const QString& parameters, const QString& picture) {
    QProcess process;
    process.start(QStringLiteral(VELMORA_RENDER_BINARY),
                  {QStringLiteral("--quiet"), parameters, QStringLiteral("-o"), picture});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << "velmora-render failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels whose channels all lie within tolerance of the other
// picture's.
double shareAlike(const QImage& a, const QImage& b, int tolerance) {
    if (a.size() != b.size() || a.isNull()) return 0.0;
    long alike = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d <= tolerance) ++alike;
        }
    return static_cast<double>(alike) / (static_cast<double>(a.width()) * a.height());
}

TEST_F(ScreenTest, TheTurnedCloudOnScreenIsTheBatchRenderersPicture) {
    showFinishedCloud();
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Right}) QTest::keyClick(view(), key);
    waitForPaint();

    const QString parameters = tempPath(QStringLiteral("turned.vlm"));
    ASSERT_TRUE(saveParameterFile(parameters.toStdString(), *view()));
    const QImage expected = batchPicture(parameters, tempPath(QStringLiteral("turned.bmp")));
    ASSERT_EQ(expected.size(), QSize(320, 240));

    const QImage shown = settledScreen(*view());
    // Rasterising may differ by a level here and there; the picture may not.
    EXPECT_GE(shareAlike(shown, expected, 3), 0.99);
}

}  // namespace
}  // namespace velmora::testing
