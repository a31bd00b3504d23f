// A parameter file of arbitrary bytes through the boundary mesh, as
// velmora-render --boundary and the viewer's "Export Boundary Mesh..." make
// it: load it, lay a small lattice over its window, and, where the window
// passes the check every caller makes, build the mesh into a sink that
// checks it. Hostile values (a magnification of 0, 1e-300 or NaN, NaN
// constants, numbers that read as 0) must neither crash nor hit undefined
// behaviour, and every mesh must be whole: indices of vertices given
// before, finite positions, every edge shared by exactly two triangles
// that cross it in opposite directions (closed and consistently faced).
//
// The same lattice then goes through the print pipeline (the largest piece,
// a small triangle budget, a print size with its base): the mesh it gives
// must be as whole, and within its budget unless it says otherwise.
//
// The lattice is kept at 6 so that one input costs little, and the
// iteration limit is capped as in the batch target.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fractal/view_state.h"
#include "fuzz/scratch_file.h"
#include "mesh/boundary_lattice.h"
#include "mesh/boundary_mesh.h"
#include "mesh/boundary_mesh_checks.h"
#include "mesh/print_pipeline.h"
#include "params/parameter_file.h"

namespace {

constexpr int kLatticeSize = 6;
constexpr int kIterationCap = 200;

const velmora::fuzzing::ScratchFile& scratchFile() {
    static const velmora::fuzzing::ScratchFile file("velmora-fuzz-mesh");
    return file;
}

bool finite(const velmora::Point3f& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Checks the stream as it comes and, at the end, that it is closed.
class CheckingSink : public velmora::BoundaryMeshSink {
public:
    void vertex(const velmora::Point3f& position) override {
        if (!finite(position)) __builtin_trap();
        vertices_.push_back(position);
    }
    void triangle(const std::array<std::uint32_t, 3>& corners,
                  const std::array<velmora::Point3f, 3>& positions) override {
        for (int n = 0; n < 3; ++n) {
            if (corners[n] >= vertices_.size()) __builtin_trap();
            const velmora::Point3f& given = vertices_[corners[n]];
            if (given.x != positions[n].x || given.y != positions[n].y || given.z != positions[n].z)
                __builtin_trap();
        }
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2])
            __builtin_trap();
        for (int n = 0; n < 3; ++n) ++directedEdges_[{corners[n], corners[(n + 1) % 3]}];
        ++triangles_;
    }

    // Each directed edge once, and its reverse once: closed and faced alike.
    void checkClosed(const velmora::BoundaryMeshFigures& figures) const {
        if (figures.triangles != triangles_ || figures.vertices != vertices_.size())
            __builtin_trap();
        for (const auto& [edge, count] : directedEdges_) {
            if (count != 1) __builtin_trap();
            const auto reverse = directedEdges_.find({edge.second, edge.first});
            if (reverse == directedEdges_.end() || reverse->second != 1) __builtin_trap();
        }
        if (!std::isfinite(figures.volume)) __builtin_trap();
    }

private:
    std::vector<velmora::Point3f> vertices_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directedEdges_;
    std::uint64_t triangles_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velmora::fuzzing::ScratchFile& file = scratchFile();
    file.write(std::string_view(reinterpret_cast<const char*>(data), size));

    velmora::ViewState view;
    if (!velmora::loadParameterFile(file.path(), view)) return 0;
    if (view.maxIterations > kIterationCap) view.maxIterations = kIterationCap;

    const velmora::BoundaryLattice lattice = velmora::boundaryLatticeOf(view, kLatticeSize);
    // The classification alone stays within its slice whatever the window.
    std::vector<std::uint8_t> inside;
    for (std::int64_t i = 0; i <= kLatticeSize; ++i) {
        velmora::classifyLatticeSlice(lattice, i, inside);
        if (inside.size() != static_cast<std::size_t>(lattice.samples() * lattice.samples()))
            __builtin_trap();
    }
    if (!velmora::checkBoundaryWindow(lattice)) return 0;

    CheckingSink sink;
    const std::optional<velmora::BoundaryMeshFigures> figures =
        velmora::buildBoundaryMesh(lattice, sink);
    if (!figures) __builtin_trap();  // nothing cancels
    sink.checkClosed(*figures);

    velmora::PrintOptions print;
    print.triangleBudget = 32;
    print.printSize = 50.0;
    const velmora::Expected<std::optional<velmora::PrintResult>> printed =
        velmora::buildPrintMesh(lattice, print);
    if (!printed) return 0;           // a clear message, such as a base that cuts everything away
    if (!*printed) __builtin_trap();  // nothing cancels
    const velmora::PrintResult& result = **printed;
    CheckingSink printSink;
    for (const velmora::Point3f& p : result.mesh.positions) printSink.vertex(p);
    for (const velmora::MeshTriangle& t : result.mesh.triangles)
        printSink.triangle({t[0], t[1], t[2]},
                           {result.mesh.positions[t[0]], result.mesh.positions[t[1]],
                            result.mesh.positions[t[2]]});
    printSink.checkClosed(result.figures.meshFigures());
    if (result.figures.budgetMet && result.figures.triangles > *print.triangleBudget)
        __builtin_trap();
    return 0;
}
