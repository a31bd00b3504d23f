// Records collected in memory and handed to an output file a large chunk at
// a time, asking the progress after each chunk whether to go on.
#pragma once

#include <string>

#include "export/mesh_formats.h"

namespace velmora {

class ChunkedOutput {
public:
    ChunkedOutput(OutputFile& out, const WriteProgress& progress, std::size_t total)
        : out_(out), progress_(progress), total_(total) {}

    std::string& bytes() { return bytes_; }

    // After each record: hands a full chunk on; false when cancelled.
    bool recordDone() {
        ++done_;
        if (bytes_.size() < kChunk) return true;
        return handOn();
    }

    // Hands on the rest; false when cancelled.
    bool finish() { return handOn(); }

private:
    static constexpr std::size_t kChunk = 1 << 20;

    bool handOn() {
        out_.write(bytes_);
        bytes_.clear();
        return !progress_ || progress_(total_ == 0 ? 1.0 : static_cast<double>(done_) / total_);
    }

    OutputFile& out_;
    const WriteProgress& progress_;
    std::size_t total_;
    std::size_t done_ = 0;
    std::string bytes_;
};

}  // namespace velmora
