#include "common/c_locale_text.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdlib>

namespace velmora {

namespace {

// Room for any double in fixed notation without its decimals: a sign, 309
// integer digits and the point, with some to spare.
constexpr std::size_t kFixedIntegerRoom = 320;
// Room for a sign, the point, "e-308" and four leading zeros of "%g".
constexpr std::size_t kGeneralExtraRoom = 32;
// printf takes a negative precision as if none were given.
constexpr int kDefaultPrecision = 6;

std::string formatInto(std::size_t room, double value, std::chars_format format, int precision) {
    std::string text(room, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

// strtod reads the decimal point of the current locale; this one is "C"
// for the life of the process.
locale_t cLocale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatDecimal(long long value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string formatFixed(double value, int decimals) {
    if (decimals < 0) decimals = kDefaultPrecision;
    const auto room = kFixedIntegerRoom + static_cast<std::size_t>(decimals);
    return formatInto(room, value, std::chars_format::fixed, decimals);
}

std::string formatGeneral(double value, int significant) {
    if (significant < 0) significant = kDefaultPrecision;
    const auto room = kGeneralExtraRoom + static_cast<std::size_t>(significant);
    return formatInto(room, value, std::chars_format::general, significant);
}

std::optional<int> scanDecimalInt(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isCSpace(text[at])) ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (at == text.size() || !isDigit(text[at])) return std::nullopt;

    // Accumulate towards the sign so that INT_MIN itself fits.
    long long value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        const int digit = text[at] - '0';
        value = negative ? value * 10 - digit : value * 10 + digit;
        if (value > INT_MAX) value = INT_MAX;
        if (value < INT_MIN) value = INT_MIN;
    }
    return static_cast<int>(value);
}

double parseLeadingDouble(std::string_view text) {
    // strtod needs a terminated string and stops at a NUL like atof would.
    const std::string terminated(text.substr(0, text.find('\0')));
    return ::strtod_l(terminated.c_str(), nullptr, cLocale());
}

}  // namespace velmora
