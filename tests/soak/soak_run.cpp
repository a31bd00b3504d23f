/*
 * Carries a soak run from start to finish, along with small helpers for text and waiting. start()
 * must succeed before step() is called; each step runs one randomly chosen action, lets
 * calculations advance and checks the invariants. finish() then takes the application down. Along
 * the way note() keeps the crash report and the watchdog informed of the latest step.
 */
#include "soak_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "crash_report.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "ui/command_texts.h"

namespace velmora::soak {

void runEventLoop(int ms) {
    // A nested loop, so timers, painting and posted events are handled during the wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string text(const QString& string) { return string.toStdString(); }

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Six significant digits, always with a decimal point: 1.234567 becomes "1.23457".
QString number(double value) { return QString::number(value, 'g', 6); }

std::string commandName(int id) {
    const fw::CommandRow* row = findCommandRow(id);
    if (!row || !row->text) return "?";
    // Drops the shortcut after the tab and the mnemonic marks: "&Open\tCtrl+O" becomes "Open".
    QString name = QString::fromUtf8(row->text).section(u'\t', 0, 0);
    name.remove(u'&');
    return text(name);
}

std::vector<CVelmoraView*> SoakRun::allViews() const {
    std::vector<CVelmoraView*> views;
    for (const auto& docTemplate : app_->docTemplates())
        for (fw::Document* doc : docTemplate->documents())
            for (fw::View* view : doc->views())
                if (auto* ours = dynamic_cast<CVelmoraView*>(view)) views.push_back(ours);
    return views;
}

fw::ChildFrame* SoakRun::randomWindow() {
    const std::vector<fw::ChildFrame*> windows = frame().childFrames();
    // below() divides by its argument, so it must not be called with 0.
    if (windows.empty()) return nullptr;
    return windows[random_.below(windows.size())];
}

void SoakRun::note(const std::string& what) {
    std::string line = "step " + std::to_string(currentStep_) + ": " + what;
    if (const fw::ChildFrame* active = frame().activeChildFrame())
        line += "  [in \"" + text(active->windowTitle()) + "\" of " +
                std::to_string(windowCount()) + "]";
    if (options_.trace) std::fprintf(stderr, "%s\n", line.c_str());
    recent_.push_back(line);
    if (recent_.size() > 40) recent_.pop_front();
    const std::string report = where();
    setCrashReport(report);
    if (watchdog_) watchdog_->beat(report);
}

Violation SoakRun::start() {
    if (!files_.isValid()) return "no temporary folder";
    app_ = std::make_unique<CVelmoraApp>();
    auto prompts = std::make_unique<fw::ScriptedPrompts>();
    // The application takes ownership below; this plain pointer stays for reading the messages and
    // for the answerer.
    prompts_ = prompts.get();
    app_->setPrompts(std::move(prompts));
    answerer_ = std::make_unique<DialogAnswerer>(*prompts_);
    if (!app_->InitInstance()) return "InitInstance failed";
    if (!QTest::qWaitForWindowExposed(&frame())) return "the main window never showed";
    frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&frame())) return "the main window never became active";
    QElapsedTimer clock;
    clock.start();
    while (!(activeView() && activeView()->viewReady) && clock.elapsed() < kPatienceMs)
        runEventLoop(5);
    // The wait ends on success or on timeout, so the condition is tested again.
    if (!activeView() || !activeView()->viewReady)
        return "the first window never got its initial update";
    return checkInvariants();
}

// Does nothing if start() never made the application. Documents close before ExitInstance, with a
// short event loop between so that what closing posted can run.
void SoakRun::finish() {
    if (!app_) return;
    answerer_->disarm();
    app_->CloseAllDocuments();
    runEventLoop(10);
    app_->ExitInstance();
    app_.reset();
    // Deletes at once what deleteLater() left queued, since no event loop may follow to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string SoakRun::summary() const {
    std::ostringstream out;
    out << "soak: ";
    for (const auto& [name, count] : counts_)
        out << name << " " << count << " (" << milliseconds_.at(name) << " ms), ";
    out << "calculations ended " << calculationsEnded_ << ", windows closed while calculating "
        << closedWhileCalculating_ << ", refusal messages " << refusalMessages_;
    return out.str();
}

void SoakRun::addCommandNames(std::set<std::string>& run, std::set<std::string>& known) const {
    for (const auto& [name, count] : counts_) run.insert(name);
    for (const Action& action : table_) known.insert(action.name);
}

Violation SoakRun::step(int index) {
    currentStep_ = index;
    messagesAllowed_ = false;
    const std::size_t messagesBefore = prompts_->messages().size();
    const std::size_t refusalsBefore = refusalMessages_;

    // Built once; action refers into this table, so it must not change while the action runs.
    if (table_.empty()) table_ = actions();
    const Action& action = chooseAction(table_);
    ++counts_[action.name];
    QElapsedTimer clock;
    clock.start();
    if (Violation problem = action.run()) return std::string(action.name) + ": " + *problem;

    const std::size_t shown = prompts_->messages().size() - messagesBefore;
    // Each refusal the action counted accounts for one message: two refusals allow exactly two.
    // Only an action that sets messagesAllowed_ is exempt.
    const std::size_t expected = refusalMessages_ - refusalsBefore;
    if (!messagesAllowed_ && shown != expected)
        return std::string(action.name) + " showed an unexpected message: \"" +
               text(prompts_->messages().back().text) + "\"";

    // Idle time: mostly a few steps, sometimes until the calculation ends.
    const int steps = random_.chance(8) ? 1000 : random_.between(0, 5);
    // letIdleRun waits for two slices per step, so 1000 allows 2000 slices, while 0 to 5 often
    // leaves a calculation running into the next command.
    Violation problem = letIdleRun(steps);
    if (!problem) problem = checkInvariants();
    // The time includes the idle wait and the checks, not just the action.
    milliseconds_[action.name] += clock.elapsed();
    return problem;
}

}  // namespace velmora::soak
