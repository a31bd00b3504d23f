// A folder of its own for each test that runs velmora-render as a user
// would, and the files in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/process_runner.h"

namespace velmora::testing {

class RenderCliFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / "velmora-cli-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so pattern must be modifiable and is
        // read again afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The program starts inside folder_, so plain file names in the arguments mean files there.
    ProcessResult run(const std::vector<std::string>& arguments) const {
        return runProcess(VELMORA_RENDER_BINARY, arguments, folder_.string());
    }

    void writeFile(const std::string& name, const std::string& bytes) const {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before a program is run.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    // A missing file reads as "", the same as an empty one; exists() tells them apart.
    std::string readFile(const std::string& name) const {
        std::ifstream stream(folder_ / name, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }

    std::filesystem::path folder_;
};

}  // namespace velmora::testing
