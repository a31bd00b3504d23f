/*
 * Plays the user for one modal dialog at a time while the command that opened it is still waiting.
 * The caller runs arm(), sends the command and then calls disarm(): arm() empties the report and
 * starts the timer, poll() finds the dialog and lets answer() work on it, and disarm() hands the
 * report back. Failures are not thrown but written into the report's problem text, which the
 * caller has to look at.
 */
#include "dialog_answerer.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/scripted_prompts.h"
#include "framework/template_dialog.h"

namespace velmora::soak {

namespace {

// Types the texts; false (and a problem) when a field is missing.
bool type(fw::TemplateDialog& dialog, const std::vector<std::pair<int, QString>>& texts,
          QString& problem) {
    for (const auto& [id, text] : texts) {
        QLineEdit* field = dialog.edit(id);
        if (!field) {
            problem = QStringLiteral("no edit field %1").arg(id);
            return false;
        }
        field->setText(text);
    }
    return true;
}

bool press(fw::TemplateDialog& dialog, int id) {
    auto* button = qobject_cast<QPushButton*>(dialog.control(id));
    if (!button) return false;
    button->click();
    return true;
}

// Empty when there was no message, so the problem texts can quote the result without a check of
// their own.
QString lastMessage(const fw::ScriptedPrompts& prompts) {
    return prompts.messages().empty() ? QString() : prompts.messages().back().text;
}

}  // namespace

DialogAnswerer::DialogAnswerer(const fw::ScriptedPrompts& prompts) : prompts_(prompts) {
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
}

void DialogAnswerer::arm(DialogAnswer answer) {
    answer_ = std::move(answer);
    report_ = {};
    timer_.start();
}

DialogReport DialogAnswerer::disarm() {
    timer_.stop();
    return report_;
}

void DialogAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // Stopped before answering, since a click may run an event loop in which the timer would fire
    // again. It also means that one arm() answers one dialog.
    timer_.stop();
    report_.seen = true;
    report_.caption = modal->windowTitle();
    answer(modal);
    // Whatever went wrong, the dialog must not stay open: the command that
    // opened it waits for it.
    if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
        // A problem found earlier is kept, because it tells why the dialog is still open, as after
        // a refused OK with the wrong number of messages.
        if (report_.problem.isEmpty()) report_.problem = QStringLiteral("the dialog stayed open");
        dialog->reject();
    }
}

void DialogAnswerer::answer(QWidget* modal) {
    auto* dialog = dynamic_cast<fw::TemplateDialog*>(modal);
    if (!dialog) {
        // The About box: nothing to type.
        if (auto* plain = qobject_cast<QDialog*>(modal)) plain->reject();
        return;
    }
    // Read before anything is typed, so the report has the values the dialog came up with. A
    // missing field is passed over here and becomes a problem in type().
    for (const auto& [id, text] : answer_.typed)
        if (const QLineEdit* field = dialog->edit(id)) report_.shownTexts[id] = field->text();
    if (const QLabel* total = dialog->label(1007)) report_.shownTexts[1007] = total->text();

    if (!type(*dialog, answer_.typed, report_.problem)) return;
    if (!answer_.pressOk) {
        if (!press(*dialog, fw::kIdCancel)) report_.problem = QStringLiteral("no Cancel button");
        return;
    }
    // The messages of this OK are counted as a difference: 4 before and 5 after give shown = 1.
    const std::size_t before = prompts_.messages().size();
    if (!press(*dialog, fw::kIdOk)) {
        report_.problem = QStringLiteral("no OK button");
        return;
    }
    const int shown = static_cast<int>(prompts_.messages().size() - before);
    // The button's handler has run by the time click() returns, so a dialog still visible here did
    // not take the OK.
    const bool refused = dialog->isVisible();
    if (!answer_.expectRefusal) {
        report_.accepted = !refused && dialog->result() == QDialog::Accepted;
        if (refused)
            report_.problem =
                QStringLiteral("OK refused good values: \"%1\"").arg(lastMessage(prompts_));
        else if (shown != 0)
            report_.problem =
                QStringLiteral("OK showed a message: \"%1\"").arg(lastMessage(prompts_));
        return;
    }
    report_.refusalMessages = shown;
    if (!refused) {
        report_.accepted = dialog->result() == QDialog::Accepted;
        report_.problem = QStringLiteral("OK accepted a bad value");
        return;
    }
    if (shown != 1) {
        report_.problem =
            QStringLiteral("a refused OK showed %1 messages instead of one").arg(shown);
        return;
    }
    if (answer_.corrections.empty()) {
        if (!press(*dialog, fw::kIdCancel)) report_.problem = QStringLiteral("no Cancel button");
        return;
    }
    if (!type(*dialog, answer_.corrections, report_.problem)) return;
    const std::size_t beforeSecond = prompts_.messages().size();
    // The result of press() is not needed: without an OK button the dialog stays visible and
    // accepted comes out false.
    press(*dialog, fw::kIdOk);
    report_.accepted = !dialog->isVisible() && dialog->result() == QDialog::Accepted;
    if (!report_.accepted)
        report_.problem =
            QStringLiteral("OK refused the corrected values: \"%1\"").arg(lastMessage(prompts_));
    else if (prompts_.messages().size() != beforeSecond)
        report_.problem = QStringLiteral("OK after the correction showed a message: \"%1\"")
                              .arg(lastMessage(prompts_));
}

}  // namespace velmora::soak
