// The answers the soak run gives the dialogs: good values, or one bad value
// among them, and what a dialog command must have changed afterwards.
#include "common/c_locale_text.h"
#include "framework/standard_commands.h"
#include "soak_run.h"
#include "ui/command_ids.h"

namespace velmora::soak {

// Builds the answer dialogCommand gives both Julia and Parameters: a full set of good values keyed
// by control id, one of which may then be spoiled. mesh, width and height stay in locals because
// the corrections below type them again.
DialogAnswer SoakRun::coordinatesAnswer() {
    DialogAnswer answer;
    // Small meshes so that calculations end quickly; now and then one of 0
    // and below (an empty picture).
    const int mesh = random_.chance(5) ? -random_.between(0, 3) : random_.between(1, 40);
    const int width = random_.between(256, 720);
    const int height = random_.between(200, 560);
    // The elements of a braced list are evaluated left to right, so the draws happen in a fixed
    // order and a seed repeats them. Adding or moving a field shifts every later choice of the
    // run.
    answer.typed = {
        {1000, QString::number(mesh)},           {1001, number(random_.real(-1.2, 1.2))},
        {1002, number(random_.real(-1.2, 1.2))}, {1003, number(random_.real(-1.2, 1.2))},
        {1004, number(random_.real(-1.2, 1.2))}, {1005, QString::number(random_.between(0, 30))},
        {1007, number(random_.real(-3, 3))},     {1008, number(random_.real(-2, 3))},
        {1009, QString::number(width)},          {1010, QString::number(height)},
    };
    // A quarter of the answers carry exactly one bad field; the others stay good, so the refusal
    // can only come from that one.
    if (random_.chance(25)) {
        struct Bad {
            int id;
            const char* text;
        };
        static constexpr Bad kBad[] = {
            {1000, "abc"}, {1000, ""},     {1000, "2147483647"}, {1000, "12x"},
            {1005, "1.5"}, {1001, "zz"},   {1008, "--1"},        {1007, ""},
            {1009, "0"},   {1009, "8001"}, {1010, "-5"},         {1010, "99999999999"},
        };
        // Fields with several rows are spoiled more often: 1000 has four of the twelve rows, so a
        // third of the bad answers hit the mesh.
        const Bad& bad = random_.pick(std::span<const Bad>(kBad));
        for (auto& [id, typed] : answer.typed)
            if (id == bad.id) typed = QString::fromLatin1(bad.text);
        answer.expectRefusal = true;
        // The corrections cover every id in kBad, so whichever field was spoiled gets repaired. If
        // 1009 was "0" and width is 300, 300 is typed the second time and dialogCommand then
        // expects 300. Without corrections the refused dialog is cancelled.
        if (random_.chance(40))
            answer.corrections = {{1000, QString::number(mesh)},  {1001, QStringLiteral("0.1")},
                                  {1005, QStringLiteral("12")},   {1007, QStringLiteral("2.2")},
                                  {1008, QStringLiteral("1.2")},  {1009, QString::number(width)},
                                  {1010, QString::number(height)}};
    } else {
        // One good answer in five is cancelled, to check that Cancel leaves the view's mesh and
        // size alone.
        answer.pressOk = !random_.chance(20);
    }
    return answer;
}

// Groups the fields by the range they are drawn from. There are no corrections here, so a refused
// answer always ends in Cancel.
DialogAnswer SoakRun::lightColorAnswer() {
    DialogAnswer answer;
    for (const int id : {1001, 1002, 1005})
        answer.typed.push_back({id, QString::number(random_.between(-300, 300))});
    for (const int id : {1003, 1004, 1006})
        answer.typed.push_back({id, QString::number(random_.between(0, 255))});
    // real() excludes 1, but number() keeps six digits, so a draw such as 0.9999999 is typed as
    // "1".
    for (const int id : {1008, 1009, 1010, 1011, 1012, 1013, 1017, 1019})
        answer.typed.push_back({id, number(random_.real(0, 1))});
    for (const int id : {1014, 1015, 1016, 1018})
        answer.typed.push_back({id, number(random_.real(-2, 2))});
    for (const int id : {1020, 1021, 1022})
        answer.typed.push_back({id, number(random_.real(-300, 300))});
    if (random_.chance(25)) {
        struct Bad {
            int id;
            const char* text;
        };
        // Some rows lie outside the ranges drawn above, such as 256 and -1 for 0 to 255 or 1.5 for
        // 0 to 1; the others are no complete number, such as "1e".
        static constexpr Bad kBad[] = {{1003, "256"},  {1004, "-1"}, {1006, "x"}, {1008, "1.5"},
                                       {1013, "-0.1"}, {1017, "2"},  {1001, ""},  {1020, "1e"}};
        const Bad& bad = random_.pick(std::span<const Bad>(kBad));
        for (auto& [id, typed] : answer.typed)
            if (id == bad.id) typed = QString::fromLatin1(bad.text);
        answer.expectRefusal = true;
    } else {
        answer.pressOk = !random_.chance(20);
    }
    return answer;
}

DialogAnswer SoakRun::surfaceAnswer() {
    DialogAnswer answer;
    answer.typed = {{1000, number(random_.real(-0.2, 0.2))},
                    {1001, number(random_.real(-0.2, 0.2))},
                    {1002, number(random_.real(0, 12))},
                    {1003, number(random_.real(-0.1, 0.1))}};
    if (random_.chance(25)) {
        // The right side of an assignment is evaluated first, so the kind of bad text is drawn
        // before the field. Neither text is a number, so it can spoil any field and no table is
        // needed.
        answer.typed[random_.below(answer.typed.size())].second =
            random_.chance(50) ? QStringLiteral("abc") : QString();
        answer.expectRefusal = true;
        if (random_.chance(40))
            answer.corrections = {{1000, "0.04"}, {1001, "0.033"}, {1002, "4"}, {1003, "0.01"}};
    } else {
        answer.pressOk = !random_.chance(20);
    }
    return answer;
}

// Arms the answerer, sends the command and compares the dialog's report and the view with what the
// answer should have caused. The result is empty if all agrees, else it describes the first
// mismatch.
Violation SoakRun::dialogCommand(int id) {
    // The QPointer turns null if the command deletes the view, so the checks after sending don't
    // touch a dead object.
    const QPointer<CVelmoraView> view = activeView();
    DialogAnswer answer;
    bool opens = true;
    // Julia opens its dialog only when the mode is off; when it is on, the command just turns it
    // off. The answer is drawn in both cases.
    if (id == cmd::kJulia) opens = view && !view->juliaMode;
    if (id == cmd::kJulia || id == cmd::kParametersDialog) answer = coordinatesAnswer();
    if (id == cmd::kColorsDialog) answer = lightColorAnswer();
    if (id == cmd::kSurfaceParameters) answer = surfaceAnswer();

    std::string what = std::string(commandName(id)) + " (" + std::to_string(id) + ")";
    if (opens && id != cmd::kAppAbout && id != cmd::kParameterStatus) {
        what += answer.expectRefusal
                    ? ": a bad value, " +
                          std::string(answer.corrections.empty() ? "then Cancel" : "corrected, OK")
                : answer.pressOk ? ": OK"
                                 : ": Cancel";
        what += " [";
        for (const auto& [field, typed] : answer.typed)
            what += std::to_string(field) + "=" + text(typed) + " ";
        what += "]";
    }
    if (view && view->isCalculating) what += " while calculating";
    // Noted before sending, so that a crash or hang inside the command is already reported under
    // its name and typed values.
    note(what);

    // Read before sending, because these are the values a cancelled dialog must leave behind.
    const int meshBefore = view ? view->meshSize : 0;
    const int widthBefore = view ? view->imageWidth : 0;
    const int heightBefore = view ? view->imageHeight : 0;
    const int totalBefore = view ? view->totalVertices : 0;

    answerer_->arm(answer);
    frame().sendCommand(id);
    const DialogReport report = answerer_->disarm();
    // step() compares this total with the messages shown, so refusals counted here do not pass for
    // unexpected messages.
    refusalMessages_ += static_cast<std::size_t>(report.refusalMessages);

    if (report.seen != opens)
        return report.seen ? "a dialog \"" + text(report.caption) + "\" opened unexpectedly"
                           : std::string("no dialog opened");
    if (!report.problem.isEmpty())
        return "dialog \"" + text(report.caption) + "\": " + text(report.problem);
    if (!view) return std::nullopt;

    // A missing field 1007 reads as empty text and so fails the comparison.
    if (id == cmd::kParameterStatus) {
        const QString shown =
            report.shownTexts.count(1007) ? report.shownTexts.at(1007) : QString();
        if (shown != QString::fromStdString(formatDecimal(totalBefore)))
            return "the Status dialog showed " + text(shown) + " for " +
                   std::to_string(totalBefore) + " points";
    }
    if (id == cmd::kJulia || id == cmd::kParametersDialog) {
        // With a dialog the mode must be 1 afterwards, whether it was accepted or cancelled;
        // without one it must be 0.
        if (id == cmd::kJulia && view->juliaMode != (opens ? 1 : 0))
            return "Julia left juliaMode at " + std::to_string(view->juliaMode);
        if (!opens) return std::nullopt;
        // For a window of normal size this ends any leniency about its fit, so checkInvariants
        // then demands that the view matches the picture exactly.
        if (report.accepted) expectFit();
        // The fields as the dialog reads them back: the corrections win.
        std::map<int, QString> typed(answer.typed.begin(), answer.typed.end());
        for (const auto& [field, value] : answer.corrections) typed[field] = value;
        // The view must hold the typed number itself: a mesh typed as -2 is expected as -2, not
        // raised to 0.
        const int mesh = report.accepted ? typed[1000].toInt() : meshBefore;
        const int width = report.accepted ? typed[1009].toInt() : widthBefore;
        const int height = report.accepted ? typed[1010].toInt() : heightBefore;
        if (view->meshSize != mesh || view->imageWidth != width || view->imageHeight != height)
            return "after the dialog the view has mesh " + std::to_string(view->meshSize) +
                   " and " + std::to_string(view->imageWidth) + "x" +
                   std::to_string(view->imageHeight) + ", expected mesh " + std::to_string(mesh) +
                   " and " + std::to_string(width) + "x" + std::to_string(height);
    }
    return std::nullopt;
}

}  // namespace velmora::soak
