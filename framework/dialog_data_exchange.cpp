#include "framework/dialog_data_exchange.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <type_traits>

#include "common/c_locale_text.h"

namespace velmora::fw {

namespace {

constexpr std::string_view kNotAnInteger = "Please enter an integer.";
constexpr std::string_view kNotANumber = "Please enter a number.";
constexpr std::string_view kIntOutOfRange = "Please enter an integer between %1 and %2.";
constexpr std::string_view kFloatOutOfRange = "Please enter a number between %1 and %2.";

// A field's text counts up to this many characters. Counting bytes of UTF-8
// refuses and accepts the same texts, since any non-ASCII character before
// the cut is refused anyway.
constexpr std::size_t kTextLimit = 31;

constexpr int kFloatDigits = 6;
constexpr int kDoubleDigits = 15;

// Halfway between FLT_MAX and 2^128: from here on a double rounds to
// infinity (the tie goes to the even neighbour, which is 2^128).
constexpr double kFloatOverflow = 0x1.ffffffp127;

locale_t cLocale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The part of a field's text that is parsed: the first 31 characters, without
// the blanks and tabs in front, as a terminated string for strtol and strtod.
std::string parsedPart(std::string_view text) {
    text = text.substr(0, std::min(text.find('\0'), kTextLimit));
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    return std::string(text.substr(start));
}

bool onlyBlanks(const char* rest) {
    while (isBlank(*rest)) ++rest;
    return *rest == '\0';
}

// A zero only counts when written with a leading digit 0.
bool acceptable(const std::string& part, const char* end, bool isZero) {
    if (isZero && (part.empty() || part.front() != '0')) return false;
    return onlyBlanks(end);
}

// strtod also reads "nan", "inf", "infinity" and hexadecimal numbers; a
// field only takes digits, a point, a sign and a decimal exponent.
bool decimalNotation(const char* begin, const char* end) {
    return std::all_of(begin, end, [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
    });
}

// A double as its field shows it, read again.
double shownAgain(double value) {
    const std::string text = formatGeneral(value, kDoubleDigits);
    return ::strtod_l(text.c_str(), nullptr, cLocale());
}

std::string withBounds(std::string_view message, const std::string& min, const std::string& max) {
    std::string text(message);
    text.replace(text.find("%1"), 2, min);
    text.replace(text.find("%2"), 2, max);
    return text;
}

}  // namespace

std::string exchangeTextFromInt(int value) { return formatDecimal(value); }

std::string exchangeTextFromFloat(float value) {
    return formatGeneral(static_cast<double>(value), kFloatDigits);
}

std::string exchangeTextFromDouble(double value) { return formatGeneral(value, kDoubleDigits); }

Expected<int> parseExchangeInt(std::string_view text) {
    const std::string part = parsedPart(text);
    char* end = nullptr;
    const long parsed = ::strtol_l(part.c_str(), &end, 10, cLocale());
    if (!acceptable(part, end, parsed == 0)) return fail(std::string(kNotAnInteger));
    const long saturated = std::clamp<long>(parsed, INT_MIN, INT_MAX);
    return static_cast<int>(saturated);
}

Expected<double> parseExchangeDouble(std::string_view text) {
    const std::string part = parsedPart(text);
    char* end = nullptr;
    const double parsed = ::strtod_l(part.c_str(), &end, cLocale());
    if (!decimalNotation(part.c_str(), end) || !acceptable(part, end, parsed == 0.0))
        return fail(std::string(kNotANumber));
    // Beyond the double range, or so near its end that the fifteen digits
    // the field shows it with lie beyond: the field could not show the
    // member as a number that OK accepts again.
    if (std::isinf(parsed) || std::isinf(shownAgain(parsed))) return fail(std::string(kNotANumber));
    return parsed;
}

Expected<float> parseExchangeFloat(std::string_view text) {
    const Expected<double> parsed = parseExchangeDouble(text);
    if (!parsed) return fail(parsed.error());
    const float rounded = roundToFloat(*parsed);
    if (std::isinf(rounded)) return fail(std::string(kNotANumber));  // beyond the float range
    return rounded;
}

float roundToFloat(double value) {
    if (!(std::fabs(value) > FLT_MAX)) return static_cast<float>(value);  // also NaN
    const float bound = std::fabs(value) < kFloatOverflow ? FLT_MAX : INFINITY;
    return std::signbit(value) ? -bound : bound;
}

Status checkIntRange(long long value, long long min, long long max) {
    if (value >= min && value <= max) return {};
    return fail(withBounds(kIntOutOfRange, formatDecimal(min), formatDecimal(max)));
}

Status checkFloatRange(double value, double min, double max) {
    if (!(value < min || value > max)) return {};
    return fail(withBounds(kFloatOutOfRange, formatGeneral(min, kFloatDigits),
                           formatGeneral(max, kFloatDigits)));
}

std::string exchangeText(const ExchangeValue& value) {
    return std::visit(
        [](auto member) {
            using T = decltype(member);
            if constexpr (std::is_same_v<T, int>)
                return exchangeTextFromInt(member);
            else if constexpr (std::is_same_v<T, float>)
                return exchangeTextFromFloat(member);
            else
                return exchangeTextFromDouble(member);
        },
        value);
}

Expected<ExchangeValue> parseExchangeText(ExchangeStep::Kind kind, std::string_view text) {
    const auto widen = [](const auto& parsed) -> Expected<ExchangeValue> {
        if (!parsed) return fail(parsed.error());
        return ExchangeValue(*parsed);
    };
    switch (kind) {
        case ExchangeStep::Kind::Int:
            return widen(parseExchangeInt(text));
        case ExchangeStep::Kind::Float:
            return widen(parseExchangeFloat(text));
        case ExchangeStep::Kind::Double:
            break;
    }
    return widen(parseExchangeDouble(text));
}

Status checkExchangeRange(const ExchangeValue& value, const ExchangeRange& range) {
    if (const auto* custom = std::get_if<CustomCheck>(&range)) return custom->check(value);
    const auto* ints = std::get_if<IntRange>(&range);
    const auto* member = std::get_if<int>(&value);
    if (ints && member) return checkIntRange(*member, ints->min, ints->max);

    const double number =
        std::visit([](auto stored) { return static_cast<double>(stored); }, value);
    if (ints) {
        return checkFloatRange(number, static_cast<double>(ints->min),
                               static_cast<double>(ints->max));
    }
    if (const auto* numbers = std::get_if<FloatRange>(&range)) {
        return checkFloatRange(number, numbers->min, numbers->max);
    }
    return {};
}

Expected<std::vector<ExchangeValue>, ExchangeFailure> saveExchange(
    std::span<const ExchangeStep> steps, const std::function<std::string(int controlId)>& textOf) {
    std::vector<ExchangeValue> values;
    for (const ExchangeStep& step : steps) {
        const Expected<ExchangeValue> parsed = parseExchangeText(step.kind, textOf(step.controlId));
        const Status checked =
            parsed ? checkExchangeRange(*parsed, step.range) : Status(fail(parsed.error()));
        if (!checked) return fail(ExchangeFailure{step.controlId, checked.error()});
        values.push_back(*parsed);
    }
    return values;
}

}  // namespace velmora::fw
