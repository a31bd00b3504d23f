// The pieces of a solid: its inside samples grouped by connection, where two
// samples connect when an edge of the mesh's tetrahedra joins them (the
// neighbours that differ by one step along one, two or all three axes in
// the same direction). That is exactly how the mesh's solid hangs together,
// so a piece's surface, with every cavity inside it, is a closed part of the
// mesh on its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "mesh/lattice_runs.h"

namespace velmora {

struct SolidPiece {
    std::uint64_t samples = 0;                  // its volume, in lattice cells
    std::array<std::int64_t, 3> low{}, high{};  // the sample bounds along i, j, k
};

struct SolidPieces {
    std::vector<SolidPiece> pieces;         // the largest first
    std::vector<std::uint32_t> pieceOfRun;  // by run number
};

// Told the share done; returns false to cancel.
using PieceProgress = std::function<bool(double fraction)>;

// The pieces of the runs' inside samples; nullopt when cancelled.
std::optional<SolidPieces> findSolidPieces(const LatticeRuns& runs,
                                           const PieceProgress& progress = {});

// The runs of the pieces kept, without the samples below slice k = lowestK.
LatticeRuns keptRuns(const LatticeRuns& runs, const SolidPieces& found,
                     const std::vector<bool>& keep, std::int64_t lowestK = 0);

}  // namespace velmora
