/*
 * Redraws one line in place: a carriage return goes back to its start, and the width kept from the
 * last drawing tells how much old text to blank out.
 */
#include "tools/progress_bar.h"

#include <unistd.h>

#include <string>

namespace velmora {

namespace {
constexpr int kBarWidth = 40;
}  // namespace

void ProgressBar::show(int done, int total, std::string_view task) {
    if (!enabled_ || total <= 0) return;
    if (done > total) done = total;
    // Widened so that the product cannot overflow an int. Division rounds down: 1 of 3 fills 13
    // cells, and all 40 fill only at the end.
    const int filled = static_cast<int>(static_cast<long long>(done) * kBarWidth / total);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::string line(1, '\r');
    line.append(task);
    line += " [" + bar + "] " + std::to_string(done) + "/" + std::to_string(total) + " steps";
    // Spaces over the rest of a longer line drawn before.
    const std::size_t width = line.size();
    if (width < width_) line.append(width_ - width, ' ');
    width_ = width;
    std::fputs(line.c_str(), stream_);
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (!drawn_) return;
    std::fputc('\n', stream_);
    std::fflush(stream_);
    // A second call then writes nothing, and a later bar starts unpadded on its new line.
    drawn_ = false;
    width_ = 0;
}

bool progressWanted(bool quiet) { return !quiet && ::isatty(STDERR_FILENO) == 1; }

}  // namespace velmora
