/*
 * Writes a fixed header, the triangle count and one 50-byte record per triangle through a
 * ChunkedOutput. STL has no shared vertices, so each triangle repeats its three corner positions,
 * and its normal is worked out from them on the way.
 */
#include <cmath>
#include <cstdint>

#include "export/binary_bytes.h"
#include "export/chunked_output.h"
#include "export/mesh_writers.h"

namespace velmora {

namespace {

Point3f unitNormal(const Point3f& a, const Point3f& b, const Point3f& c) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    // The cross product of the two edges from a follows the right-hand rule: (0,0,0), (1,0,0),
    // (0,1,0) gives (0,0,1). Swapping two corners would flip it.
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negation so that a NaN length is caught along with zero; a triangle without
    // area gets an empty normal instead of a division by zero.
    if (!(length > 0)) return {};
    return {static_cast<float>(nx / length), static_cast<float>(ny / length),
            static_cast<float>(nz / length)};
}

}  // namespace

Expected<bool> writeStlMesh(OutputFile& out, const MeshForFile& mesh,
                            const WriteProgress& progress) {
    const std::size_t count = mesh.mesh.triangles.size();
    // The count field is 32 bits wide.
    if (count > UINT32_MAX) return fail("The mesh has more triangles than an STL file can count.");
    ChunkedOutput chunks(out, progress, count);
    std::string& bytes = chunks.bytes();
    bytes = "Velmora boundary mesh, binary STL";
    // The text has 33 characters, so 47 spaces fill the header; the count must start at byte 80.
    // The text must not begin with "solid", which marks an ASCII STL.
    bytes.resize(80, ' ');
    putU32(bytes, static_cast<std::uint32_t>(count));
    for (const MeshTriangle& t : mesh.mesh.triangles) {
        // The corners are the placed ones, so the normal turns with the mesh.
        const Point3f a = mesh.position(t[0]), b = mesh.position(t[1]), c = mesh.position(t[2]);
        putPoint(bytes, unitNormal(a, b, c));
        putPoint(bytes, a);
        putPoint(bytes, b);
        putPoint(bytes, c);
        bytes.append(2, '\0');
        if (!chunks.recordDone()) return false;
    }
    return chunks.finish();
}

}  // namespace velmora
