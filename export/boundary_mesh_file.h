// The boundary mesh as a file: binary STL (what 3D printers' slicers read)
// or binary little-endian PLY (x y z, faces), chosen by the name's ending.
// Both formats put counts before the data. An STL file is written as the
// mesh is made, its count patched in at the end (OutputFile collects it
// whole before the target changes; a device or FIFO gets it from $TMPDIR
// once complete); a PLY file's vertices and faces are spooled to unnamed
// temporary files and written after the header. The target is opened
// before the work starts, so a file that cannot be written is refused at
// once; a cancelled or failed export leaves it as it was.
#pragma once

#include <optional>
#include <string>

#include "common/expected.h"
#include "mesh/boundary_mesh.h"

namespace velmora {

enum class BoundaryMeshFormat { stl, ply };

// By the name's ending, .stl or .ply in any case; nullopt for others.
std::optional<BoundaryMeshFormat> boundaryMeshFormatForPath(const std::string& path);

// The figures of the mesh written, nullopt when progress cancelled, or the
// message that refuses the file.
Expected<std::optional<BoundaryMeshFigures>> writeBoundaryMeshFile(
    const std::string& path, const BoundaryLattice& lattice, const BoundaryProgress& progress = {});

// The same in a format given, for a target whose name has no ending (the
// standard output).
Expected<std::optional<BoundaryMeshFigures>> writeBoundaryMeshFile(
    const std::string& path, BoundaryMeshFormat format, const BoundaryLattice& lattice,
    const BoundaryProgress& progress = {});

// "T triangles, V vertices, enclosed volume X, S seconds".
std::string boundaryMeshFiguresText(const BoundaryMeshFigures& figures, double seconds);

}  // namespace velmora
