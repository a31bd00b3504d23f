// The words of one command-line option, written once in the program's option
// table and shown three ways: a line of --help, an entry of the manual page
// and a row of README's option table.
//
// The manual text is plain text with two marks: `code` for what is typed or
// written literally (option names, file endings, file contents) and **bold**
// for the viewer's menu commands. It reads as README's table cell ("mesh
// size, 0 or more"); the manual page starts it with a capital and ends it
// with a full stop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

struct OptionText {
    char shortName = '\0';  // '\0': long form only
    std::string_view longName;
    std::string_view valueName;  // empty: a flag, which takes no value
    std::string_view help;       // the text of its --help line
    std::string_view manual;     // the text of the manual page and README
};

// "-o, --output FILE", "--mesh N".
std::string optionUsage(const OptionText& option);

// The option's line of --help: its usage indented by two spaces (six when
// it has no short form), the help text from `column` on (two spaces after a
// longer usage), and a line end.
std::string optionHelpLine(const OptionText& option, std::size_t column);

// The option's entry in a manual page's OPTIONS section (roff: .TP, the
// usage, the text).
std::string optionManualEntry(const OptionText& option);

// The option's row of a Markdown table: "| `usage` | text |" and a line end.
std::string optionMarkdownRow(const OptionText& option);

}  // namespace velmora
