/*
 * Keeps the mesh formats in one table and answers questions about them by walking its rows: which
 * writer belongs to a format, which format a path asks for, and what the help and the file dialog
 * should say. The order of the rows is the order in those texts, and a new row shows up in them
 * without any other change here. The file also gives a vertex its colour for the writers.
 */
#include "export/mesh_formats.h"

#include <algorithm>
#include <cctype>

#include "export/mesh_writers.h"
#include "shading/color_inputs.h"
#include "shading/color_rule.h"

namespace velmora {

namespace {

constexpr MeshFormatRow kFormats[] = {
    {MeshFormat::stl, "stl", "Binary STL", "STL Files", "binary STL (no colours)", writeStlMesh},
    {MeshFormat::ply, "ply", "Binary PLY", "PLY Files",
     "binary little-endian PLY with the colour of each vertex", writePlyMesh},
    {MeshFormat::obj, "obj", "OBJ", "OBJ Files", "Wavefront OBJ with the colour of each vertex",
     writeObjMesh},
    {MeshFormat::threeMf, "3mf", "3MF", "3MF Files",
     "3MF in millimetres, coloured through a colour group", write3mfMesh},
};

std::string lowerEnding(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot puts that dot in a directory name: "out.d/mesh" has no ending.
    // The empty result equals no row's extension, so such a path gets no format.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
    std::string ending = path.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative char values, which
    // bytes outside ASCII can have.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

}  // namespace

std::array<std::uint8_t, 3> MeshForFile::colour(std::size_t vertex) const {
    // Reads the stored position, not position(), so moving the mesh onto the build plate does not
    // change its colours.
    return colorRuleBytes(pointColorInput(mesh.positions[vertex]).data(), colours);
}

std::span<const MeshFormatRow> meshFormats() { return kFormats; }

const MeshFormatRow& meshFormatRow(MeshFormat format) {
    for (const MeshFormatRow& row : kFormats)
        if (row.format == format) return row;
    return kFormats[0];
}

std::optional<MeshFormat> meshFormatForPath(const std::string& path) {
    const std::string ending = lowerEnding(path);
    for (const MeshFormatRow& row : kFormats)
        if (ending == row.extension) return row.format;
    return std::nullopt;
}

std::string meshFormatEndings() {
    std::string text;
    const std::size_t count = std::size(kFormats);
    for (std::size_t n = 0; n < count; ++n) {
        // With four rows, n = 1 and n = 2 put ", " in front and n = 3 puts " or ".
        if (n > 0) text += n + 1 == count ? " or " : ", ";
        text += ".";
        text += kFormats[n].extension;
    }
    return text;
}

std::string meshFormatFileNames() {
    std::string text;
    for (const MeshFormatRow& row : kFormats) {
        if (!text.empty()) text += "|";
        text += "FILE.";
        text += row.extension;
    }
    return text;
}

std::string meshFormatFilter(MeshFormat first) {
    // Each entry ends in its own bar, so entries can be joined in whatever order the first format
    // asks for.
    const auto entry = [](const MeshFormatRow& row) {
        const std::string pattern = "*." + std::string(row.extension);
        return std::string(row.filterName) + " (" + pattern + ")|" + pattern + "|";
    };
    std::string filter = entry(meshFormatRow(first));
    for (const MeshFormatRow& row : kFormats)
        if (row.format != first) filter += entry(row);
    return filter + "All Files (*.*)|*.*||";
}

}  // namespace velmora
