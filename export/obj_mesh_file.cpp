/*
 * Writes the mesh as text, first one line per vertex, then one line per triangle. Both loops
 * append to the buffer of a ChunkedOutput, which passes it to the file and asks the progress. The
 * total counts vertices and triangles together, so with 100 vertices and 200 triangles the
 * vertices make up the first third.
 */
#include "common/c_locale_text.h"
#include "export/chunked_output.h"
#include "export/mesh_writers.h"

namespace velmora {

namespace {

// Nine significant digits bring a float back exactly; six a colour byte
// over 255.
void appendNumber(std::string& text, double value, int digits) {
    text += ' ';
    text += formatGeneral(value, digits);
}

}  // namespace

Expected<bool> writeObjMesh(OutputFile& out, const MeshForFile& mesh,
                            const WriteProgress& progress) {
    const std::size_t vertices = mesh.mesh.positions.size();
    ChunkedOutput chunks(out, progress, vertices + mesh.mesh.triangles.size());
    // This is the chunk buffer itself, which recordDone empties whenever it hands a chunk on, so
    // nothing may rely on earlier text still being there.
    std::string& text = chunks.bytes();
    text = "# Velmora boundary mesh\n";
    for (std::size_t v = 0; v < vertices; ++v) {
        const Point3f p = mesh.position(v);
        text += 'v';
        for (float coordinate : {p.x, p.y, p.z}) appendNumber(text, coordinate, 9);
        for (std::uint8_t channel : mesh.colour(v)) appendNumber(text, channel / 255.0, 6);
        text += '\n';
        if (!chunks.recordDone()) return false;
    }
    for (const MeshTriangle& t : mesh.mesh.triangles) {
        text += 'f';
        for (std::uint32_t corner : t) {
            text += ' ';
            // OBJ numbers vertices from 1, so corner 0 is written as 1. Widening before the
            // addition keeps the largest 32-bit index from wrapping to 0.
            text += formatDecimal(static_cast<long long>(corner) + 1);
        }
        text += '\n';
        if (!chunks.recordDone()) return false;
    }
    return chunks.finish();
}

}  // namespace velmora
