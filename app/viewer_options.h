// The viewer's own options, one row each: each answers on the terminal
// instead of opening a window. The rows make their lines of --help and the
// OPTIONS of the manual page velmora(1). No Qt here, so that the build's
// manual-page generator links none.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/option_text.h"

namespace velmora {

// What a command line asks the viewer to do.
enum class ViewerAction { run, help, version, usageError };

struct ViewerOptionRow : OptionText {
    ViewerAction action;
};

std::span<const ViewerOptionRow> viewerOptionTable();

// The row an argument names ("-h", "--help"); null when none does.
const ViewerOptionRow* findViewerOption(std::string_view argument);

// The options' lines of --help.
std::string viewerOptionHelpLines();

// The OPTIONS entries of the manual page.
std::string viewerManualOptionEntries();

// The answer to --version.
std::string viewerVersionText();

}  // namespace velmora
