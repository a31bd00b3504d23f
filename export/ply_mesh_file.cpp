/*
 * Writes a text header and then packed binary records, vertices before faces, through a
 * ChunkedOutput. Binary PLY has no separators or names in its data, so the bytes appended in the
 * loops must match the header's properties in order and size.
 */
#include <climits>
#include <cstdint>

#include "export/binary_bytes.h"
#include "export/chunked_output.h"
#include "export/mesh_writers.h"

namespace velmora {

Expected<bool> writePlyMesh(OutputFile& out, const MeshForFile& mesh,
                            const WriteProgress& progress) {
    const std::size_t vertices = mesh.mesh.positions.size();
    const std::size_t triangles = mesh.mesh.triangles.size();
    // The header declares the face indices as int, so a vertex number above INT_MAX would read
    // back as negative.
    if (vertices > INT_MAX) return fail("The mesh has more vertices than a PLY file can number.");
    ChunkedOutput chunks(out, progress, vertices + triangles);
    std::string& bytes = chunks.bytes();
    bytes = "ply\nformat binary_little_endian 1.0\ncomment Velmora boundary mesh\nelement vertex " +
            std::to_string(vertices) +
            "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\n"
            "property uchar green\nproperty uchar blue\nelement face " +
            std::to_string(triangles) + "\nproperty list uchar int vertex_indices\nend_header\n";
    for (std::size_t v = 0; v < vertices; ++v) {
        // A vertex takes 15 bytes: three floats of four bytes, then one byte for each colour
        // channel.
        putPoint(bytes, mesh.position(v));
        for (std::uint8_t channel : mesh.colour(v)) bytes.push_back(static_cast<char>(channel));
        if (!chunks.recordDone()) return false;
    }
    for (const MeshTriangle& t : mesh.mesh.triangles) {
        // The list's length byte, 3 for a triangle; with three four-byte indices a face takes 13
        // bytes.
        bytes.push_back('\3');
        for (std::uint32_t corner : t) putU32(bytes, corner);
        if (!chunks.recordDone()) return false;
    }
    return chunks.finish();
}

}  // namespace velmora
