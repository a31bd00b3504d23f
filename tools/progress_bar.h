// A one-line progress bar for a terminal: steps done out of the steps a
// calculation takes, redrawn in place.
#pragma once

#include <cstdio>

namespace velmora {

class ProgressBar {
public:
    // A disabled bar writes nothing at all.
    ProgressBar(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}

    // Draws the bar for done of total steps.
    void show(int done, int total);

    // Ends the bar's line, if anything was drawn.
    void finish();

private:
    std::FILE* stream_;
    bool enabled_;
    bool drawn_ = false;
};

// True when progress should be shown on stderr: it is a terminal and the
// user did not ask for quiet.
bool progressWanted(bool quiet);

}  // namespace velmora
