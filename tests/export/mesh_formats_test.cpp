// The format table and its writers, on a tetrahedron whose every byte is
// known: the corners' colours are the colour rule's for their squared
// coordinates, as the cloud's points are coloured.
#include "export/mesh_formats.h"

#include <Model/COM/NMR_DLLInterfaces.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The corners are the origin and the unit points on the axes. Every face is wound so that its
// normal points outwards: corners 0, 2, 1 give (0, 1, 0) × (1, 0, 0) = (0, 0, -1). The tests below
// spell out this corner order byte for byte, so reordering the lists breaks them.
PrintMesh tetrahedron() {
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
            {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
}

// The colour rule with its default offsets and scales: 222 at 0, 178 at 1.
constexpr std::uint8_t kCornerColours[4][3] = {
    {222, 222, 222}, {178, 222, 222}, {222, 178, 222}, {222, 222, 178}};

class MeshFormatFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time in separate folders.
        folder_ = fs::temp_directory_path() /
                  ("velmora-formats-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover folder from an earlier process with the same id would otherwise mix old files
        // with new ones.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // The file's bytes, or "" when the writer cancelled.
    std::string written(MeshFormat format, const PrintMesh& mesh,
                        const std::optional<Placement>& placement = {},
                        const WriteProgress& progress = {}) {
        // The name depends on the format alone, so a second call in one test overwrites the first
        // file, and a test can reopen it as "mesh." plus the extension.
        const std::string name = path("mesh." + std::string(meshFormatRow(format).extension));
        OutputFile out(name);
        const Expected<bool> done =
            meshFormatRow(format).write(out, {mesh, placement, colours_}, progress);
        EXPECT_TRUE(done) << done.error();
        // A failed write and a cancelled one both end here with "", but only the failure has been
        // recorded by the expectation above. Neither is committed.
        if (!done || !*done) return {};
        // The output is committed before it is reopened, so the bytes read are those of the
        // finished file.
        EXPECT_TRUE(out.commit());
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path folder_;
    ViewParameters colours_;
};

// Copying the four bytes avoids reading a float through a char pointer. The result is in the
// host's byte order, which matches the little-endian files on a little-endian machine.
float floatAt(const std::string& bytes, std::size_t at) {
    float value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST(MeshFormats, OneTableGivesTheEndingsHelpAndFilters) {
    EXPECT_EQ(".stl, .ply, .obj or .3mf", meshFormatEndings());
    EXPECT_EQ("FILE.stl|FILE.ply|FILE.obj|FILE.3mf", meshFormatFileNames());
    // The format asked for moves to the front and the others keep the table's order, with the
    // catch-all entry last.
    EXPECT_EQ(
        "3MF Files (*.3mf)|*.3mf|STL Files (*.stl)|*.stl|PLY Files (*.ply)|*.ply|"
        "OBJ Files (*.obj)|*.obj|All Files (*.*)|*.*||",
        meshFormatFilter(MeshFormat::threeMf));
    EXPECT_EQ(
        "STL Files (*.stl)|*.stl|PLY Files (*.ply)|*.ply|OBJ Files (*.obj)|*.obj|"
        "3MF Files (*.3mf)|*.3mf|All Files (*.*)|*.*||",
        meshFormatFilter(MeshFormat::stl));
    // Case is ignored and only an ending on the last path component counts: "f.stl/g" has its dot
    // in a folder name, and "stl" has no dot at all.
    const std::pair<const char*, std::optional<MeshFormat>> names[] = {
        {"a.stl", MeshFormat::stl}, {"A.STL", MeshFormat::stl},     {"x/b.Ply", MeshFormat::ply},
        {"c.obj", MeshFormat::obj}, {"d.3MF", MeshFormat::threeMf}, {"e.dae", std::nullopt},
        {"stl", std::nullopt},      {"f.stl/g", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& [name, format] : names) EXPECT_EQ(format, meshFormatForPath(name)) << name;
}

TEST_F(MeshFormatFiles, StlHoldsEachTriangleWithItsUnitNormal) {
    const std::string bytes = written(MeshFormat::stl, tetrahedron());
    // 80 bytes of header and 4 of triangle count make 84. Each triangle then takes twelve floats
    // and two attribute bytes, 50 in all, which gives 284 bytes here.
    ASSERT_EQ(84u + 4 * 50, bytes.size());
    EXPECT_EQ("Velmora boundary mesh, binary STL", bytes.substr(0, 33));
    // The title fills 33 bytes and spaces pad it to 80.
    EXPECT_EQ(std::string(47, ' '), bytes.substr(33, 47));
    // The explicit length keeps the zero bytes, where a plain literal would end at the first one.
    EXPECT_EQ(std::string("\4\0\0\0", 4), bytes.substr(80, 4));
    // The first triangle lies in z = 0, facing down.
    const float first[12] = {0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    // The normal comes first, then corners 0, 2 and 1. The comparison is by value, so a negative
    // zero also passes.
    for (int n = 0; n < 12; ++n) EXPECT_EQ(first[n], floatAt(bytes, 84 + 4 * n)) << n;
    EXPECT_EQ(std::string(2, '\0'), bytes.substr(84 + 48, 2));
}

TEST_F(MeshFormatFiles, StlIsPlacedInMillimetres) {
    Placement placement;
    placement.scale = 10.0;
    placement.origin = {0.5, 0.5, 0.0};
    const std::string bytes = written(MeshFormat::stl, tetrahedron(), placement);
    ASSERT_EQ(84u + 4 * 50, bytes.size());
    // The origin is subtracted before scaling: corner 2 at (0, 1, 0) becomes (-0.5, 0.5, 0) and
    // then (-5, 5, 0).
    const float first[9] = {-5, -5, 0, -5, 5, 0, 5, -5, 0};
    // The extra 12 bytes step over the normal, which this test does not check.
    for (int n = 0; n < 9; ++n) EXPECT_EQ(first[n], floatAt(bytes, 84 + 12 + 4 * n)) << n;
}

TEST_F(MeshFormatFiles, PlyColoursEachVertexByTheColourRule) {
    const std::string bytes = written(MeshFormat::ply, tetrahedron());
    const std::string header =
        "ply\nformat binary_little_endian 1.0\ncomment Velmora boundary mesh\nelement vertex 4\n"
        "property float x\nproperty float y\nproperty float z\nproperty uchar red\n"
        "property uchar green\nproperty uchar blue\nelement face 4\n"
        "property list uchar int vertex_indices\nend_header\n";
    ASSERT_TRUE(bytes.starts_with(header));
    // A vertex takes three floats and three colour bytes, 15 in all; a face takes a count byte and
    // three 4-byte indices, 13 in all.
    ASSERT_EQ(header.size() + 4 * 15 + 4 * 13, bytes.size());
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(kCornerColours[v][c],
                      static_cast<std::uint8_t>(bytes[header.size() + 15 * v + 12 + c]))
                << v << " " << c;
    // The faces start after 4 × 15 = 60 bytes of vertices. The first holds its count 3, then
    // indices 0, 2 and 1 in little-endian order.
    EXPECT_EQ(std::string("\3\0\0\0\0\2\0\0\0\1\0\0\0", 13), bytes.substr(header.size() + 60, 13));
}

// Colours are written as fractions of 255: 222 gives 0.870588 and 178 gives 0.698039. Face indices
// count from 1, so corners 0, 2, 1 become "1 3 2".
TEST_F(MeshFormatFiles, ObjListsColouredVerticesAndFaces) {
    EXPECT_EQ(
        "# Velmora boundary mesh\n"
        "v 0 0 0 0.870588 0.870588 0.870588\n"
        "v 1 0 0 0.698039 0.870588 0.870588\n"
        "v 0 1 0 0.870588 0.698039 0.870588\n"
        "v 0 0 1 0.870588 0.870588 0.698039\n"
        "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n",
        written(MeshFormat::obj, tetrahedron()));
}

// lib3mf, as a slicer's import does, reads back millimetres, the counts
// and each corner's colour; the same mesh gives the same bytes.
TEST_F(MeshFormatFiles, ThreeMfReadsBackInMillimetresWithItsColours) {
    const std::string bytes = written(MeshFormat::threeMf, tetrahedron());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, written(MeshFormat::threeMf, tetrahedron()));

    using namespace NMR;
    PLib3MFModel* model = nullptr;
    ASSERT_EQ(0, lib3mf_createmodel(&model));
    PLib3MFModelReader* reader = nullptr;
    ASSERT_EQ(0, lib3mf_model_queryreader(model, "3mf", &reader));
    ASSERT_EQ(0, lib3mf_reader_readfromfileutf8(reader, path("mesh.3mf").c_str()));
    // The start value is not the expected unit, so a call that leaves it untouched fails the
    // check.
    DWORD unit = 99;
    ASSERT_EQ(0, lib3mf_model_getunit(model, &unit));
    EXPECT_EQ(MODELUNIT_MILLIMETER, unit);
    PLib3MFModelResourceIterator* objects = nullptr;
    ASSERT_EQ(0, lib3mf_model_getmeshobjects(model, &objects));
    BOOL more = false;
    // The iterator starts before the first object, so it has to be advanced once before the
    // current one can be fetched.
    ASSERT_EQ(0, lib3mf_resourceiterator_movenext(objects, &more));
    ASSERT_TRUE(more);
    PLib3MFModelResource* resource = nullptr;
    ASSERT_EQ(0, lib3mf_resourceiterator_getcurrent(objects, &resource));
    auto* mesh = static_cast<PLib3MFModelMeshObject*>(resource);
    DWORD vertices = 0, triangles = 0;
    ASSERT_EQ(0, lib3mf_meshobject_getvertexcount(mesh, &vertices));
    ASSERT_EQ(0, lib3mf_meshobject_gettrianglecount(mesh, &triangles));
    EXPECT_EQ(4u, vertices);
    EXPECT_EQ(4u, triangles);
    PLib3MFPropertyHandler* handler = nullptr;
    ASSERT_EQ(0, lib3mf_meshobject_createpropertyhandler(mesh, &handler));
    const PrintMesh expected = tetrahedron();
    for (DWORD t = 0; t < triangles; ++t) {
        MODELMESH_TRIANGLECOLOR_SRGB colours;
        ASSERT_EQ(0, lib3mf_propertyhandler_getcolor(handler, t, &colours));
        for (int n = 0; n < 3; ++n) {
            // Colours belong to triangle corners here, not to shared vertices, so the vertex is
            // looked up through the face. This relies on triangles and corners coming back in the
            // order written.
            const std::uint32_t v = expected.triangles[t][n];
            EXPECT_EQ(kCornerColours[v][0], colours.m_Colors[n].m_Red);
            EXPECT_EQ(kCornerColours[v][1], colours.m_Colors[n].m_Green);
            EXPECT_EQ(kCornerColours[v][2], colours.m_Colors[n].m_Blue);
        }
    }
    // The mesh pointer is the resource under another type, so it is not listed: that would release
    // the same object twice. The model goes last, after the objects obtained from it.
    for (PLib3MFBase* object :
         {static_cast<PLib3MFBase*>(handler), static_cast<PLib3MFBase*>(resource),
          static_cast<PLib3MFBase*>(objects), static_cast<PLib3MFBase*>(reader),
          static_cast<PLib3MFBase*>(model)})
        lib3mf_release(object);
}

TEST_F(MeshFormatFiles, EveryWriterStopsWhenCancelled) {
    for (const MeshFormatRow& row : meshFormats())
        EXPECT_EQ("", written(row.format, tetrahedron(), {}, [](double) { return false; }))
            << row.extension;
}

}  // namespace
}  // namespace velmora
