// Makes velmora(1) at build time: the page's source with the viewer's option
// table's entries in its OPTIONS section.
//   velmora_manual SOURCE PAGE
#include <string_view>
#include <vector>

#include "app/viewer_options.h"
#include "common/manual_page.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return velmora::writeManualPage(arguments, velmora::viewerManualOptionEntries());
}
