// The manual page of the parameter file, velmora.vlm(5), against the format:
// one entry per line of the file, in file order, each with the default the
// writer writes on that line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fractal/formulas.h"
#include "params/parameter_file.h"

namespace velmora {
namespace {

struct ManualEntry {
    int line = 0;
    std::string text;
};

// The entries of the LINES section: ".TP", ".B <line>", then the text.
std::vector<ManualEntry> manualLineEntries() {
    std::ifstream file(VELMORA_SOURCE_DIR "/resources/velmora.vlm.5");
    std::vector<ManualEntry> entries;
    bool inLines = false;
    std::string previous;
    for (std::string row; std::getline(file, row); previous = row) {
        if (row.starts_with(".SH")) inLines = row == ".SH LINES";
        if (!inLines) continue;
        if (previous == ".TP" && row.starts_with(".B "))
            entries.push_back({std::stoi(row.substr(3)), ""});
        else if (!entries.empty() && row != ".TP")
            entries.back().text += row + "\n";
    }
    return entries;
}

// The value after "Default \fB", with the page's minus sign as "-".
std::string defaultOf(const std::string& text) {
    const std::string mark = "Default \\fB";
    const std::size_t start = text.find(mark);
    if (start == std::string::npos) return "";
    std::string value = text.substr(start + mark.size());
    value = value.substr(0, value.find("\\fR"));
    if (value.starts_with("\\-")) value.replace(0, 2, "-");
    return value;
}

TEST(ParameterManual, EveryLineInOrderWithTheDefaultTheWriterWrites) {
    std::vector<std::string> defaults;
    std::istringstream written(writeParameters(ViewParameters{}));
    for (std::string line; std::getline(written, line);) defaults.push_back(line);
    ASSERT_EQ(defaults.size(), static_cast<std::size_t>(kParameterLines));

    const std::vector<ManualEntry> entries = manualLineEntries();
    ASSERT_EQ(entries.size(), defaults.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        EXPECT_EQ(entries[k].line, static_cast<int>(k + 1));
        const std::string value = defaultOf(entries[k].text);
        ASSERT_FALSE(value.empty()) << entries[k].text;
        EXPECT_EQ(std::stod(value), std::stod(defaults[k])) << entries[k].text;
    }
}

// Line 32, the formula, names every formula of the table: its number and
// its name.
TEST(ParameterManual, TheFormulaLineNamesEveryFormula) {
    const std::vector<ManualEntry> entries = manualLineEntries();
    ASSERT_GE(entries.size(), 32u);
    const std::string& text = entries[31].text;
    for (const Formula& formula : kFormulas) {
        const std::string named = std::to_string(formula.number) + " " + std::string(formula.name);
        EXPECT_NE(text.find(named), std::string::npos) << named << " in\n" << text;
    }
}

}  // namespace
}  // namespace velmora
