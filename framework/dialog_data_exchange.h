// How the dialogs move numbers between their members and their edit fields.
//
// Opening a dialog writes every member into its field as text; OK reads the
// fields back in a fixed order, refusing the first text that is not a number
// or lies outside its range with a message the dialog shows before putting
// the focus on that field. These rules hold for every dialog of the program
// and need no widgets, so they live here as plain functions.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/expected.h"

namespace velmora::fw {

// ---- Opening a dialog: member to text -------------------------------------

// "%d".
std::string exchangeTextFromInt(int value);
// Widened to double and written with six significant digits (2.2f shows "2.2").
std::string exchangeTextFromFloat(float value);
// Fifteen significant digits (0.04 shows "0.04", 4.0 shows "4").
std::string exchangeTextFromDouble(double value);

// ---- OK: text to member ----------------------------------------------------

// Each reading gives the value read from a field or the message that refuses
// the text. The text is read as strtol (base 10) and strtod do in the "C" locale, with
// these rules on top:
// - only the first 31 characters count;
// - blanks and tabs may come before and after the number, nothing else
//   may follow it;
// - a result of zero is refused unless the number starts with the digit 0,
//   so an empty field, letters and "-0" are refused while "0" and "0.0" pass.
// An integer beyond 32 bits saturates to INT_MAX or INT_MIN instead of being
// refused; a range check may refuse it afterwards. A number beyond the range
// of its member's type (1e400 for a double, 1e39 for a float) is refused as
// a text that is not a number: it would be stored as infinity, which the
// field shows as "inf" and refuses. So is a double within a hair of the
// largest, whose fifteen digits shown round beyond it.
Expected<int> parseExchangeInt(std::string_view text);
Expected<double> parseExchangeDouble(std::string_view text);
// The double read as above, rounded to the nearest float.
Expected<float> parseExchangeFloat(std::string_view text);

// Rounds to the nearest float as IEEE conversion does, also for values beyond
// the float range (to FLT_MAX or infinity) where a plain cast is undefined.
float roundToFloat(double value);

// ---- Range checks (inclusive) ----------------------------------------------

// Refuses a value outside min..max with a message; a value inside passes.
Status checkIntRange(long long value, long long min, long long max);
// Only a value below min or above max is refused, so NaN passes.
Status checkFloatRange(double value, double min, double max);

// ---- A dialog's exchange as a table -----------------------------------------

// One member of a dialog: the int, float or double it holds.
using ExchangeValue = std::variant<int, float, double>;

struct IntRange {
    long long min;
    long long max;
};
struct FloatRange {
    double min;
    double max;
};
// A check of the program's own, for a member whose usable values the
// computation decides: the message refusing the value, or a pass.
struct CustomCheck {
    Status (*check)(const ExchangeValue& value);
};

using ExchangeRange = std::variant<std::monostate, IntRange, FloatRange, CustomCheck>;

// One step of a dialog's exchange: which field, what kind of member and the
// range checked right after the field is read ({} for none). A float member
// is range checked as stored, that is after rounding to float.
struct ExchangeStep {
    enum class Kind { Int, Float, Double };

    int controlId;
    Kind kind;
    ExchangeRange range;
};

// A member of the dialog and the step that exchanges it with its field:
// {control id, &member} or {control id, &member, range}. The step's kind
// follows from the member's type, so a field cannot be read as another type
// than its member holds; a member of any other type does not compile.
class ExchangeBinding {
public:
    ExchangeBinding(int controlId, int* member, ExchangeRange range = {})
        : step_{controlId, ExchangeStep::Kind::Int, range}, member_(member) {}
    ExchangeBinding(int controlId, float* member, ExchangeRange range = {})
        : step_{controlId, ExchangeStep::Kind::Float, range}, member_(member) {}
    ExchangeBinding(int controlId, double* member, ExchangeRange range = {})
        : step_{controlId, ExchangeStep::Kind::Double, range}, member_(member) {}

    const ExchangeStep& step() const { return step_; }
    const std::variant<int*, float*, double*>& member() const { return member_; }

private:
    ExchangeStep step_;
    std::variant<int*, float*, double*> member_;
};

// The text a member shows when the dialog opens.
std::string exchangeText(const ExchangeValue& value);

// Reads one field's text as the step's kind; nothing is range checked.
Expected<ExchangeValue> parseExchangeText(ExchangeStep::Kind kind, std::string_view text);

// The message refusing the value, or a pass when the range lets it pass.
// An integer range on an int member words it as an integer; any other pair
// is compared and worded as numbers.
Status checkExchangeRange(const ExchangeValue& value, const ExchangeRange& range);

// The first step refused: its field and the message.
struct ExchangeFailure {
    int controlId = 0;
    std::string message;
};

// Reads the fields in step order (textOf gives a field's text by control id)
// and stops at the first step whose text or range check fails. The values
// are one per step, in step order.
Expected<std::vector<ExchangeValue>, ExchangeFailure> saveExchange(
    std::span<const ExchangeStep> steps, const std::function<std::string(int controlId)>& textOf);

}  // namespace velmora::fw
