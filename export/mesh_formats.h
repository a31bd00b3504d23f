// The file formats a boundary mesh is written in, as one table: the writer
// chosen by a name's ending, the batch tool's help, the export dialog's
// choices and the file dialog's filters all come from it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "fractal/view_state.h"
#include "mesh/print_mesh.h"
#include "mesh/print_placement.h"

namespace velmora {

enum class MeshFormat { stl, ply, obj, threeMf };

// A mesh as it goes into a file: placed on the build plate when a placement
// is given, each vertex coloured by the colour rule of its place in the
// cloud, as the cloud's points are.
struct MeshForFile {
    const PrintMesh& mesh;
    const std::optional<Placement>& placement;
    const ColorRuleSettings& colours;

    Point3f position(std::size_t vertex) const {
        const Point3f& p = mesh.positions[vertex];
        return placement ? placed(*placement, p) : p;
    }
    std::array<std::uint8_t, 3> colour(std::size_t vertex) const;
};

// Told the share written; returns false to cancel.
using WriteProgress = std::function<bool(double fraction)>;

// Writes the whole mesh to out (out.failure() tells of a write error);
// false when progress cancelled, or with the message of a writer that
// cannot go on.
using MeshWriter = Expected<bool> (*)(OutputFile& out, const MeshForFile& mesh,
                                      const WriteProgress& progress);

struct MeshFormatRow {
    MeshFormat format;
    std::string_view extension;   // "stl", without the point
    std::string_view name;        // "Binary STL": the dialog's choice
    std::string_view filterName;  // "STL Files": the file dialog's filter
    std::string_view summary;     // what the file holds, for the help
    MeshWriter write;
};

std::span<const MeshFormatRow> meshFormats();
const MeshFormatRow& meshFormatRow(MeshFormat format);

// By the name's ending, in any case; nullopt for other names.
std::optional<MeshFormat> meshFormatForPath(const std::string& path);

// ".stl, .ply, .obj or .3mf".
std::string meshFormatEndings();
// "FILE.stl|FILE.ply|FILE.obj|FILE.3mf".
std::string meshFormatFileNames();
// The file dialog's filters with the format's own first: "STL Files
// (*.stl)|*.stl|PLY Files (*.ply)|*.ply|…|All Files (*.*)|*.*||".
std::string meshFormatFilter(MeshFormat first);

}  // namespace velmora
