#include "tools/progress_bar.h"

#include <unistd.h>

#include <string>

namespace velmora {

namespace {
constexpr int kBarWidth = 40;
}  // namespace

void ProgressBar::show(int done, int total) {
    if (!enabled_ || total <= 0) return;
    if (done > total) done = total;
    const int filled = static_cast<int>(static_cast<long long>(done) * kBarWidth / total);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(stream_, "\rcalculating [%s] %d/%d steps", bar.c_str(), done, total);
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (!drawn_) return;
    std::fputc('\n', stream_);
    std::fflush(stream_);
    drawn_ = false;
}

bool progressWanted(bool quiet) { return !quiet && ::isatty(STDERR_FILENO) == 1; }

}  // namespace velmora
