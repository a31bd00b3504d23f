/*
 * Writes small boundary meshes into a folder made afresh for each test, then checks the returned
 * result, the bytes on disk and the folder's listing. The result has two layers: the outer
 * Expected carries an error when the input is refused, and the inner optional is empty when the
 * progress callback stops the work. A test must therefore check both before it reads the figures.
 */
#include "export/boundary_mesh_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class BoundaryMeshFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs going on at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("velmora-boundary-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run may still be here; its files
        // would upset the listings.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    std::string read(const char* name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Directory order is unspecified and the names are not sorted, which is enough while callers
    // expect one name at most.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found.push_back(entry.path().filename().string());
        return found;
    }

    fs::path folder_;
};

// The Julia sphere of formula 0 on a small lattice.
BoundaryLattice sphereLattice(int size) {
    ViewParameters p;
    p.formula = 0;
    p.juliaMode = 1;
    p.cr = 1;
    p.ci = p.cj = p.ck = 0;
    return boundaryLatticeOf(p, size);
}

Expected<std::optional<PrintFigures>> write(const std::string& path, const BoundaryLattice& lattice,
                                            const PrintProgress& progress = {}) {
    return writeBoundaryMeshFile(path, lattice, PrintOptions{}, ViewParameters{}, progress);
}

TEST_F(BoundaryMeshFile, PlyHeaderCountsWhatFollows) {
    const Expected<std::optional<PrintFigures>> written = write(path("ball.ply"), sphereLattice(8));
    ASSERT_TRUE(written) << written.error();
    ASSERT_TRUE(*written);
    const PrintFigures& figures = **written;
    // The counts come from the returned figures, so the header matches only if the file and the
    // caller are told the same numbers.
    const std::string header =
        "ply\nformat binary_little_endian 1.0\ncomment Velmora boundary mesh\nelement vertex " +
        std::to_string(figures.vertices) +
        "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\n"
        "property uchar green\nproperty uchar blue\nelement face " +
        std::to_string(figures.triangles) +
        "\nproperty list uchar int vertex_indices\nend_header\n";
    const std::string bytes = read("ball.ply");
    ASSERT_TRUE(bytes.starts_with(header));
    // A vertex takes 15 bytes (three 4-byte floats and three colour bytes), a triangle 13 (one
    // count byte and three 4-byte indices). With 100 vertices and 196 triangles, 1500 + 2548 =
    // 4048 bytes would follow the header.
    EXPECT_EQ(bytes.size(), header.size() + 15 * figures.vertices + 13 * figures.triangles);
}

TEST_F(BoundaryMeshFile, CancellingLeavesTheOldFileAndNothingElse) {
    // The temporary stream closes at the end of this statement, so the old bytes are in the file
    // before the write starts.
    std::ofstream(folder_ / "old.stl") << "older contents";
    const Expected<std::optional<PrintFigures>> written =
        write(path("old.stl"), sphereLattice(8), [](PrintStage, double) { return false; });
    ASSERT_TRUE(written) << written.error();
    // Cancelling is no error: the outer result holds, and only the optional inside is empty.
    EXPECT_FALSE(*written);
    EXPECT_EQ(read("old.stl"), "older contents");
    EXPECT_EQ(names(), std::vector<std::string>{"old.stl"});
}

TEST_F(BoundaryMeshFile, RefusedInputsWriteNothing) {
    struct Case {
        const char* name;
        int size;
        std::string message;
    };
    // Sizes 0 and 1 lie below the minimum of 2, while mesh.dae has a valid size, so only its
    // ending can be the reason.
    const Case cases[] = {
        {"zero.stl", 0, "Boundary mesh size must be at least 2."},
        {"one.ply", 1, "Boundary mesh size must be at least 2."},
        {"mesh.dae", 8,
         "Cannot write \"" + path("mesh.dae") +
             "\": the name must end in .stl, .ply, .obj or .3mf"},
    };
    for (const Case& c : cases) {
        const Expected<std::optional<PrintFigures>> written =
            write(path(c.name), sphereLattice(c.size));
        EXPECT_FALSE(written) << c.name;
        EXPECT_EQ(written.error(), c.message) << c.name;
    }
    const Expected<std::optional<PrintFigures>> beyond =
        write(path("huge.stl"), sphereLattice(29999));
    ASSERT_FALSE(beyond);
    EXPECT_TRUE(beyond.error().starts_with("Boundary mesh size 29999 needs ")) << beyond.error();
    // The folder started empty, so this one check covers all four refused writes.
    EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace velmora
