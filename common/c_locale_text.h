// Numbers as text, always in the "C" locale whatever the user's locale is:
// the parameter file, the dialogs and the exported files read and write the
// same text on every machine. Nothing here can overrun a buffer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// printf "%d".
std::string formatDecimal(long long value);

// printf "%.*f": fixed notation with the given number of decimals
// ("nan", "-nan", "inf" and "-inf" for the special values, as glibc prints).
std::string formatFixed(double value, int decimals);

// printf "%.*g" with the given number of significant digits.
std::string formatGeneral(double value, int significant);

// sscanf "%d": skips leading white space, takes an optional sign and decimal
// digits, stops at the first other character. Nothing when no digit is
// found. A value beyond 32 bits saturates to the nearest int.
std::optional<int> scanDecimalInt(std::string_view text);

// atof: skips leading white space and converts the longest leading decimal
// number (sign, digits, point, fraction, exponent; also "inf", "nan" and
// hexadecimal forms as strtod reads them). Text without a number gives 0.0.
double parseLeadingDouble(std::string_view text);

}  // namespace velmora
