/*
 * Holds the viewer's own options in one constant table, from which the argument lookup, the help
 * lines and the manual entries are all made, so a new row reaches all three.
 */
#include "app/viewer_options.h"

namespace velmora {

namespace {

// Must stay above kVersionManual and kOptions, which are built from it in order of definition.
const std::string kVersion = "velmora (Velmora) " VELMORA_VERSION_TEXT;
const std::string kVersionManual = "the version: `" + kVersion + "`";

const ViewerOptionRow kOptions[] = {
    {{'h', "help", "", "show this help and exit", "the usage, the options and the exit status"},
     ViewerAction::help},
    {{'\0', "version", "", "show the version and exit", kVersionManual}, ViewerAction::version},
};

}  // namespace

std::span<const ViewerOptionRow> viewerOptionTable() { return kOptions; }

const ViewerOptionRow* findViewerOption(std::string_view argument) {
    for (const ViewerOptionRow& row : kOptions) {
        // A row without a short name holds '\0', which is ruled out first so that it matches no
        // argument.
        const bool isShort = row.shortName != '\0' && argument.size() == 2 && argument[0] == '-' &&
                             argument[1] == row.shortName;
        // Only the full name matches: "--vers" finds nothing.
        const bool isLong = argument.starts_with("--") && argument.substr(2) == row.longName;
        if (isShort || isLong) return &row;
    }
    return nullptr;
}

std::string viewerOptionHelpLines() {
    constexpr std::size_t kColumn = 17;
    std::string lines;
    for (const ViewerOptionRow& row : kOptions) lines += optionHelpLine(row, kColumn);
    return lines;
}

std::string viewerManualOptionEntries() {
    std::string entries;
    for (const ViewerOptionRow& row : kOptions) entries += optionManualEntry(row);
    return entries;
}

std::string viewerVersionText() { return kVersion + "\n"; }

}  // namespace velmora
