// From a lattice to a mesh ready to print, in stages: the lattice is
// classified and kept as runs; its solid falls into pieces, of which the
// ones asked for are kept (the largest by default), less a flat base cut
// off the bottom; the boundary of what is kept is built, cleaned and
// simplified to the triangle budget as it streams; then it is placed on the
// build plate and its walls are measured. Every stage reports its progress
// and can be cancelled.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "common/expected.h"
#include "mesh/boundary_mesh.h"
#include "mesh/print_mesh.h"
#include "mesh/print_options.h"
#include "mesh/print_placement.h"
#include "mesh/wall_thickness.h"

namespace velmora {

enum class PrintStage { classifying, piecing, building, simplifying, measuring, writing };

// "Classifying the lattice", "Finding the pieces", "Building the mesh",
// "Simplifying", "Measuring the walls", "Writing the file".
std::string_view printStageText(PrintStage stage);

// The share of the whole work done when the stage is the given share done.
double printWorkDone(PrintStage stage, double fraction);

// Told the stage and the share of the whole work done; returns false to
// cancel.
using PrintProgress = std::function<bool(PrintStage stage, double done)>;

struct PrintFigures {
    std::uint64_t triangles = 0;
    std::uint64_t vertices = 0;
    double volume = 0.0;               // enclosed, in the file's units cubed
    std::uint64_t builtTriangles = 0;  // of the full-detail mesh
    std::uint64_t piecesKept = 0;
    std::uint64_t piecesDropped = 0;
    double droppedVolumeShare = 0.0;  // of the whole solid's volume
    bool budgetMet = true;
    Vector3 size;                     // the extent, in the file's units
    std::optional<double> base;       // the base cut off, in millimetres
    std::optional<WallReport> walls;  // with a print size

    // The counts and volume as every boundary mesh reports them.
    BoundaryMeshFigures meshFigures() const { return {triangles, vertices, volume}; }
};

struct PrintResult {
    PrintMesh mesh;                      // in the cloud's coordinates
    std::optional<Placement> placement;  // with a print size
    PrintFigures figures;
};

// The mesh, nullopt when cancelled, or the message that says why there is
// none.
Expected<std::optional<PrintResult>> buildPrintMesh(const BoundaryLattice& lattice,
                                                    const PrintOptions& options,
                                                    const PrintProgress& progress = {});

// The enclosed volume of a closed mesh, in its units cubed.
double enclosedVolume(const PrintMesh& mesh);

}  // namespace velmora
