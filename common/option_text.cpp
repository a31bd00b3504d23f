#include "common/option_text.h"

#include <cstdint>
#include <cstdio>

namespace velmora {

namespace {

// The code point of the UTF-8 sequence at text[at], and its length.
struct CodePoint {
    std::uint32_t value;
    std::size_t length;
};

CodePoint codePointAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) length = 1;
    std::uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) value = value << 6 | (byte(k) & 0x3F);
    return {value, length};
}

// A character outside ASCII as groff names it, "\[u00D7]" for "×", so that
// the page reads the same whatever encoding man assumes.
std::string roffCharacter(std::uint32_t codePoint) {
    char name[16];
    std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(codePoint));
    return name;
}

// Manual text as roff: both marks in bold, a dash in code as the minus sign
// options are typed with, a backslash escaped, a line that would start with
// a control character guarded.
std::string roffText(std::string_view text) {
    std::string roff;
    bool code = false;
    bool bold = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if ((c == '.' || c == '\'') && (roff.empty() || roff.back() == '\n')) roff += "\\&";
        if (c == '`' && !bold) {
            roff += code ? "\\fR" : "\\fB";
            code = !code;
        } else if (text.substr(at, 2) == "**" && !code) {
            roff += bold ? "\\fR" : "\\fB";
            bold = !bold;
            ++at;
        } else if (c == '\\') {
            roff += "\\e";
        } else if (c == '-' && code) {
            roff += "\\-";
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            const CodePoint point = codePointAt(text, at);
            roff += roffCharacter(point.value);
            at += point.length;
            continue;
        } else {
            roff += c;
        }
        ++at;
    }
    if (code || bold) roff += "\\fR";
    return roff;
}

// Each alternative of a value: a word typed as it stands ("cloud") in bold,
// a name for what the user chooses ("FILE.ply") in italics.
std::string roffValue(std::string_view value) {
    std::string roff;
    for (std::size_t start = 0; start <= value.size();) {
        std::size_t end = value.find('|', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view word = value.substr(start, end - start);
        bool literal = !word.empty();
        for (const char c : word) literal = literal && c >= 'a' && c <= 'z';
        if (start != 0) roff += '|';
        roff += literal ? "\\fB" : "\\fI";
        roff += roffText(word);
        roff += "\\fR";
        start = end + 1;
    }
    return roff;
}

std::string roffUsage(const OptionText& option) {
    std::string roff;
    if (option.shortName != '\0')
        roff += roffText(std::string{'`', '-', option.shortName, '`'}) + ", ";
    std::string longName = "`--";
    longName.append(option.longName).append("`");
    roff += roffText(longName);
    if (!option.valueName.empty()) roff.append(" ").append(roffValue(option.valueName));
    return roff;
}

std::string markdownEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '|') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

std::string optionUsage(const OptionText& option) {
    std::string usage;
    if (option.shortName != '\0') usage += std::string{'-', option.shortName} + ", ";
    usage.append("--").append(option.longName);
    if (!option.valueName.empty()) usage.append(" ").append(option.valueName);
    return usage;
}

std::string optionHelpLine(const OptionText& option, std::size_t column) {
    std::string line = option.shortName != '\0' ? "  " : "      ";
    line += optionUsage(option);
    line.resize(line.size() < column ? column : line.size() + 2, ' ');
    return line + std::string(option.help) + "\n";
}

std::string optionManualEntry(const OptionText& option) {
    std::string text(option.manual);
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') text.front() -= 'a' - 'A';
    if (!text.ends_with('.')) text += '.';
    return ".TP\n" + roffUsage(option) + "\n" + roffText(text) + "\n";
}

std::string optionMarkdownRow(const OptionText& option) {
    return "| `" + markdownEscaped(optionUsage(option)) + "` | " + markdownEscaped(option.manual) +
           " |\n";
}

}  // namespace velmora
