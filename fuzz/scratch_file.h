// One file in $TMPDIR (else /tmp) that a fuzz target writes each input to,
// for the code that reads parameter files by name; removed when the process
// ends normally.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmora::fuzzing {

class ScratchFile {
public:
    explicit ScratchFile(const char* prefix) {
        const char* directory = std::getenv("TMPDIR");
        path_ = std::string(directory && *directory ? directory : "/tmp") + "/" + prefix +
                "-XXXXXX.vlm";
        const int descriptor = mkstemps(path_.data(), 4);
        if (descriptor < 0) {
            std::perror("mkstemps");
            std::abort();
        }
        close(descriptor);
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    void write(std::string_view bytes) const {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file) std::abort();
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            std::abort();
        if (std::fclose(file) != 0) std::abort();
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace velmora::fuzzing
