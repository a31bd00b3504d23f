/*
 * Reads each option strictly: the whole text must be a fixed word or a plain number, and a refusal
 * returns a message quoting what was given. The readers of decimals share plainNumber and then
 * check their own ranges, while the triangle budget is read digit by digit as an integer.
 * baseHeightFor works on options already read, once the height of the print is known.
 */
#include "mesh/print_options.h"

#include <cmath>
#include <limits>

#include "common/c_locale_text.h"

namespace velmora {

namespace {

// A decimal number, digits with at most one point, nothing else.
std::optional<double> plainNumber(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    bool digits = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // Signs, exponents, spaces and units all end here, so '-1', '1e3' and '12mm' are
            // refused whole.
            return std::nullopt;
        }
    }
    // A lone '.' gets through the loop but holds no number.
    if (!digits) return std::nullopt;
    return parseLeadingDouble(text);
}

std::string quoted(std::string_view text) {
    std::string result(1, '\'');
    result.append(text);
    result.push_back('\'');
    return result;
}

}  // namespace

Expected<PieceChoice> readPieceChoice(std::string_view text) {
    if (text == "largest") return PieceChoice{};
    if (text == "all") return PieceChoice{PieceRule::all, 0.0};
    const std::string message =
        "the pieces kept must be 'largest', 'all' or a share of the "
        "largest piece's volume such as '5%', not " +
        quoted(text);
    // A bare number is refused too: '5' could be meant as a share or as a percentage.
    if (!text.ends_with('%')) return fail(message);
    const std::optional<double> percent = plainNumber(text.substr(0, text.size() - 1));
    // '0%' is refused and '100%' allowed, which keeps the share within 0 < share ≤ 1; '5%' becomes
    // 0.05.
    if (!percent || !(*percent > 0.0) || *percent > 100.0) return fail(message);
    return PieceChoice{PieceRule::atLeastShare, *percent / 100.0};
}

Expected<std::optional<std::uint64_t>> readTriangleBudget(std::string_view text) {
    // A successful result holding an empty optional: no limit, as opposed to a failure.
    if (text == "all") return std::optional<std::uint64_t>{};
    const std::string message = "the triangle budget must be 'all' or a whole number of at least " +
                                std::to_string(kLeastTriangleBudget) + ", not " + quoted(text);
    // Eighteen digits stay below 10^18, so the sum in the loop cannot overflow 64 bits.
    if (text.empty() || text.size() > 18) return fail(message);
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fail(message);
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value < kLeastTriangleBudget) return fail(message);
    return std::optional<std::uint64_t>{value};
}

Expected<double> readPrintSize(std::string_view text) {
    const std::optional<double> value = plainNumber(text);
    if (!value || *value < kLeastPrintSize || *value > kLargestPrintSize)
        return fail("the print size must be a number of millimetres from " +
                    formatGeneral(kLeastPrintSize, 6) + " to " +
                    formatGeneral(kLargestPrintSize, 6) + ", not " + quoted(text));
    return *value;
}

Expected<double> readBaseHeight(std::string_view text) {
    const std::optional<double> value = plainNumber(text);
    // No lower bound is tested, as plainNumber lets no minus sign through. 0 is valid and asks for
    // no base.
    if (!value || *value > kLargestPrintSize)
        return fail("the base must be a number of millimetres from 0 to " +
                    formatGeneral(kLargestPrintSize, 6) + ", not " + quoted(text));
    return *value;
}

Expected<double> readMinWall(std::string_view text) {
    const std::optional<double> value = plainNumber(text);
    if (!value || !(*value > 0.0) || *value > kLargestMinWall)
        return fail("the least wall must be a number of millimetres above 0 and at most " +
                    formatGeneral(kLargestMinWall, 6) + ", not " + quoted(text));
    return *value;
}

double baseHeightFor(const PrintOptions& options, double printHeight) {
    // Without a print size there is no scale to millimetres, so even a base asked for counts as 0.
    if (!options.printSize) return 0.0;
    // An explicit 0 stays 0; the default steps in only when no height was given. A print 50 mm
    // high then gets 1 mm.
    return options.baseHeight.value_or(kDefaultBaseShare * printHeight);
}

}  // namespace velmora
