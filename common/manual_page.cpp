/*
 * Builds a manual page by swapping one placeholder line of a source text for generated option
 * entries. The command-line side reads the source, fills it and writes the result, stopping at the
 * first step that fails.
 */
#include "common/manual_page.h"

#include <cstdio>

#include "common/input_file.h"
#include "common/output_file.h"

namespace velmora {

namespace {

// A manual page's source is a few kilobytes; more is not a page.
constexpr std::size_t kLargestSource = 1 << 20;

// The line break belongs to the match, so a placeholder ending the source without one is not
// found.
const std::string kPlaceholderLine = std::string(kOptionsPlaceholder) + "\n";

// Where the placeholder stands on a line of its own; npos when it does not.
std::size_t placeholderLine(std::string_view source, std::size_t from) {
    // A hit in the middle of a line, as in "see @OPTIONS@", is passed over and the search goes on
    // one character later.
    for (std::size_t at = source.find(kPlaceholderLine, from); at != std::string_view::npos;
         at = source.find(kPlaceholderLine, at + 1))
        if (at == 0 || source[at - 1] == '\n') return at;
    return std::string_view::npos;
}

}  // namespace

Expected<std::string> fillManualPage(std::string_view source, std::string_view optionEntries) {
    const std::size_t at = placeholderLine(source, 0);
    if (at == std::string_view::npos)
        return fail("the page has no line \"" + std::string(kOptionsPlaceholder) + "\"");
    if (placeholderLine(source, at + 1) != std::string_view::npos)
        return fail("the page has more than one line \"" + std::string(kOptionsPlaceholder) + "\"");
    std::string page(source.substr(0, at));
    page += optionEntries;
    // The placeholder's line break goes with it, so the entries must bring their own:
    // "a\n@OPTIONS@\nb\n" with "E\n" gives "a\nE\nb\n".
    page += source.substr(at + kPlaceholderLine.size());
    return page;
}

int writeManualPage(std::span<const std::string_view> arguments, std::string_view optionEntries) {
    if (arguments.size() != 2) {
        std::fputs("usage: SOURCE PAGE\n", stderr);
        // Status 2 marks wrong usage, 1 a failure while making the page.
        return 2;
    }
    const std::string source(arguments[0]);
    const Expected<std::string> text = readFileStart(source, kLargestSource);
    if (!text) {
        std::fprintf(stderr, "%s\n", text.error().c_str());
        return 1;
    }
    const Expected<std::string> page = fillManualPage(*text, optionEntries);
    if (!page) {
        // fillManualPage knows no file name, so it is added here; the messages of readFileStart
        // already carry it.
        std::fprintf(stderr, "%s: %s\n", source.c_str(), page.error().c_str());
        return 1;
    }
    // Reached only with a complete page, so a bad source leaves an existing PAGE as it was.
    if (const FileStatus written = writeWholeFile(std::string(arguments[1]), *page); !written) {
        std::fprintf(stderr, "%s\n", written.error().message().c_str());
        return 1;
    }
    return 0;
}

}  // namespace velmora
