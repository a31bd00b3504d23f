/*
 * Starts and stops the viewer inside the test process and drives it through nested event loops, so
 * that paints and timers are handled while a test waits. Waits for a condition build on runUntil,
 * which polls it in short slices of the loop. startApplication fills app, frame and prompts, and
 * stopApplication empties them again; the methods that reach a view, menu or button go through
 * frame and need a running application. An ASSERT macro leaves just the helper it stands in, so
 * the calling test goes on after the failure is recorded.
 */
#include "tests/app/app_test_fixture.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <climits>

#include "framework/frame_tool_bar.h"
#include "framework/menu_set.h"
#include "tests/params/parameter_fixtures.h"
#include "ui/command_ids.h"

namespace velmora::testing {

namespace {

// The settings store of the viewer: organisation and application name.
const QString kSettingsOrganisation = QStringLiteral("Local AppWizard-Generated Applications");
const QString kSettingsApplication = QStringLiteral("Velmora");

}  // namespace

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The condition is tested before the first slice and once more at the end, so one that already
// holds costs no wait and one met in the last slice still counts. It is called again after it
// first holds, so it should have no side effects.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) runFor(5);
    return done();
}

void withoutIdleTime(const std::function<void()>& action) {
    QEventLoop outer;
    // The references captured here stay valid because exec returns only after action has run and
    // quit was called.
    QTimer::singleShot(0, &outer, [&] {
        action();
        outer.quit();
    });
    outer.exec();
}

void afterIdleWaits(QObject* owner, int count, std::function<void()> then) {
    auto* wakeUp = new QTimer(owner);
    wakeUp->setInterval(1);
    auto waits = std::make_shared<int>(0);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     wakeUp, [wakeUp, waits, count, then = std::move(then)] {
                         // Testing for equality lets the call happen once: should the loop block
                         // again before the timer is deleted, the count is already past the
                         // target.
                         if (++*waits != count) return;
                         wakeUp->stop();
                         wakeUp->deleteLater();
                         // A zero timer calls then from the loop itself, not from within the
                         // aboutToBlock signal.
                         QTimer::singleShot(0, then);
                     });
    wakeUp->start();
}

// Grabs the screen area rather than the widget, so whatever covers it is in the picture too; the
// fixed format makes two grabs comparable.
QImage onScreen(const QWidget& widget) {
    const QPoint corner = widget.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, corner.x(), corner.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void setEndlessCalculation(CVelmoraView& view) {
    view.juliaMode = 1;
    view.cr = view.ci = view.cj = view.ck = 0.0;
    view.magnification = 10.0;
    view.maxIterations = INT_MAX;
}

QImage settledScreen(const QWidget& widget) {
    QElapsedTimer timer;
    timer.start();
    QImage last = onScreen(widget);
    while (timer.elapsed() < 10000) {
        runFor(5);
        QImage now = onScreen(widget);
        if (now == last) return now;
        last = std::move(now);
    }
    return {};
}

// The window is the context object, so the connection also ends with it; the destructor cuts it
// because the slot writes to this log.
CaptionLog::CaptionLog(QWidget* window)
    : connection_(QObject::connect(window, &QWidget::windowTitleChanged, window,
                                   [this](const QString& title) { titles << title; })) {}

CaptionLog::~CaptionLog() { QObject::disconnect(connection_); }

PaintCount::PaintCount(CVelmoraView* view)
    : connection_(
          QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [this] { ++frames; })) {}

PaintCount::~PaintCount() { QObject::disconnect(connection_); }

std::string defaultParameterFile() { return parameterFileWith({}); }

std::string parameterFileWith(std::vector<std::pair<int, std::string>> replacements) {
    std::vector<std::string> lines = test::defaultLines();
    for (const auto& [line, text] : replacements)
        lines.at(static_cast<std::size_t>(line - 1)) = text;
    return test::joinLines(lines);
}

std::string fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a poll can begin before it exists.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

void writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void typeInto(QWidget* field, const QString& text) {
    ASSERT_NE(nullptr, field);
    field->setFocus(Qt::MouseFocusReason);
    // Typed keys replace the selection; empty text types nothing, so Delete has to clear the
    // field.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

void click(QWidget* button) {
    ASSERT_NE(nullptr, button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// ---- The fixture ----

void AppTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // The flag is global to the process and may still be set from an earlier test.
    anyViewCalculating = 0;
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
    startApplication();
}

void AppTest::TearDown() { stopApplication(); }

void AppTest::startApplication(const QStringList& arguments) {
    app = std::make_unique<CVelmoraApp>();
    app->setCommandLine(arguments);
    auto scripted = std::make_unique<fw::ScriptedPrompts>();
    // The pointer is taken before ownership moves to the application; stopApplication sets it to
    // null along with the application.
    prompts = scripted.get();
    app->setPrompts(std::move(scripted));
    ASSERT_TRUE(app->InitInstance());
    frame = dynamic_cast<CMainFrame*>(app->mainFrame());
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ASSERT_TRUE(runUntil([this] { return view() && view()->viewReady; }));
    // The window has taken the picture size and shows its first frame.
    ASSERT_TRUE(runUntil([this] { return view()->size() == QSize(320, 240); }));
    waitForPaint();
}

void AppTest::stopApplication() {
    // TearDown also runs after a test that stopped the application itself.
    if (!app) return;
    app->ExitInstance();
    app.reset();
    frame = nullptr;
    prompts = nullptr;
    // Objects handed to deleteLater are destroyed now, so they do not linger into the next start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppTest::restartApplication(const QStringList& arguments) {
    stopApplication();
    startApplication(arguments);
}

CVelmoraView* AppTest::view() const { return dynamic_cast<CVelmoraView*>(frame->activeView()); }

CVelmoraDoc* AppTest::document() const {
    return dynamic_cast<CVelmoraDoc*>(frame->activeDocument());
}

QStringList AppTest::captions() const {
    QStringList list;
    for (fw::ChildFrame* child : frames()) list << child->windowTitle();
    return list;
}

QStringList AppTest::menuTitles() const {
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions()) titles << action->text();
    return titles;
}

void AppTest::finishCalculation() {
    // The cap turns a calculation that takes endless steps into a failed assertion instead of a
    // hang.
    for (int step = 0; view()->isCalculating && step < 100000; ++step)
        command(cmd::kCalculationStep);
    ASSERT_FALSE(view()->isCalculating);
}

void AppTest::showFinishedCloud() {
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    finishCalculation();
}

void AppTest::waitForSurface() {
    ASSERT_TRUE(runUntil([this] { return !view()->generatingSurface(); }));
}

void AppTest::waitForPaint() {
    // A point-cloud frame may first start the surface it draws; once that
    // is there, the window paints the frame.
    waitForSurface();
    // The count is taken before the update is asked for, so an earlier frame does not satisfy the
    // wait; a buffer swap has to follow too.
    const int before = view()->framesDrawn();
    PaintCount paints(view());
    view()->update();
    ASSERT_TRUE(runUntil([&] {
        return view()->framesDrawn() > before && !view()->generatingSurface() && paints.frames > 0;
    }));
}

QAction* AppTest::menuItem(int id) const {
    // Looks one level deep: items of submenus are not found.
    for (QAction* top : frame->menuBar()->actions())
        if (QMenu* popup = top->menu())
            for (QAction* item : popup->actions())
                if (fw::actionCommand(item) == id) return item;
    return nullptr;
}

std::set<int> AppTest::checkedItems() const {
    std::set<int> checked;
    for (QAction* top : frame->menuBar()->actions()) {
        QMenu* popup = top->menu();
        if (!popup) continue;
        popup->popup(QPoint(10, 10));
        popup->hide();
        // Items with command number 0 are left out, even when checked.
        for (QAction* item : popup->actions())
            if (const int id = fw::actionCommand(item); id != 0 && item->isChecked())
                checked.insert(id);
    }
    return checked;
}

QAction* AppTest::toolButton(int id) const { return frame->toolBar()->commandAction(id); }

QMenu* AppTest::clickMenuTitle(const QString& title) const {
    QMenuBar* bar = frame->menuBar();
    for (QAction* popup : bar->actions()) {
        if (popup->text() != title) continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popup).center());
        if (!runUntil([] { return QApplication::activePopupWidget() != nullptr; })) return nullptr;
        return popup->menu();
    }
    return nullptr;
}

void AppTest::whenModalWidget(std::function<bool(QWidget&)> action) {
    auto* poll = new QTimer(frame);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // The action may run event loops of its own, in which a live timer would fire again and
        // start it twice.
        poll->stop();
        // The guarded pointer turns null if the dialog is destroyed, so the later check does not
        // touch freed memory.
        QPointer<QWidget> dialog = modal;
        // False means a modal of another type; polling goes on until the wanted one shows.
        if (!action(*modal)) {
            poll->start();
            return;
        }
        poll->deleteLater();
        // A dialog the action left open would block the test for good.
        QTimer::singleShot(10000, [dialog] {
            if (!dialog || !dialog->isVisible()) return;
            ADD_FAILURE() << "the dialog was still open";
            if (auto* open = qobject_cast<QDialog*>(dialog.data())) open->reject();
        });
    });
    poll->start();
}

}  // namespace velmora::testing
