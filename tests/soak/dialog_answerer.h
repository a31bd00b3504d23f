// Answers the modal dialog a command opens, from inside the dialog's own
// event loop: a timer polls for the active modal widget, types into the
// fields of a template dialog, then presses OK or Cancel. A refused OK must
// show exactly one message and keep the dialog open; the answer then either
// corrects the fields and presses OK again or cancels.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <utility>
#include <vector>

namespace velmora::fw {
class ScriptedPrompts;
}

namespace velmora::soak {

struct DialogAnswer {
    // Field number and the text typed into it before OK or Cancel.
    std::vector<std::pair<int, QString>> typed;
    bool pressOk = true;
    // The OK must be refused: a message, and the dialog stays open.
    bool expectRefusal = false;
    // After the refusal: typed, then OK again, which must pass. Empty:
    // Cancel instead.
    std::vector<std::pair<int, QString>> corrections;
};

struct DialogReport {
    bool seen = false;
    QString caption;
    bool accepted = false;
    // Texts of the typed fields and of label 1007 as the dialog opened.
    std::map<int, QString> shownTexts;
    // Messages the refused OKs showed.
    int refusalMessages = 0;
    // Empty when the dialog behaved as the answer expected.
    QString problem;
};

class DialogAnswerer final : public QObject {
public:
    explicit DialogAnswerer(const fw::ScriptedPrompts& prompts);

    // Answers the next modal dialog that opens.
    void arm(DialogAnswer answer);
    // Stops waiting; what happened since arm().
    DialogReport disarm();

private:
    void poll();
    void answer(QWidget* modal);

    const fw::ScriptedPrompts& prompts_;
    QTimer timer_;
    DialogAnswer answer_;
    DialogReport report_;
};

}  // namespace velmora::soak
