// A one-line progress bar for a terminal: steps done out of the steps a
// calculation takes, redrawn in place.
#pragma once

#include <cstdio>
#include <string_view>

namespace velmora {

class ProgressBar {
public:
    // A disabled bar writes nothing at all.
    ProgressBar(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}

    // Draws the bar for done of total steps, after the task's name
    // ("calculating" by default).
    void show(int done, int total, std::string_view task = "calculating");

    // Ends the bar's line, if anything was drawn.
    void finish();

private:
    std::FILE* stream_;
    bool enabled_;
    bool drawn_ = false;
    std::size_t width_ = 0;  // of the line last drawn
};

// True when progress should be shown on stderr: it is a terminal and the
// user did not ask for quiet.
bool progressWanted(bool quiet);

}  // namespace velmora
