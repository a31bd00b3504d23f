// The boundary mesh as a file a printer's slicer takes: the print pipeline
// (mesh/print_pipeline.h) makes the mesh, a writer of the format table
// (export/mesh_formats.h) writes it. The target is opened before the work
// starts, so a file that cannot be written is refused at once, and it is
// written only once the mesh is whole: a cancelled or failed export leaves
// it as it was. With the mesh complete in memory every count is known
// before the first byte, so no target, not even a pipe, needs a spool.
#pragma once

#include <optional>
#include <string>

#include "common/expected.h"
#include "export/mesh_formats.h"
#include "mesh/boundary_mesh.h"
#include "mesh/print_pipeline.h"

namespace velmora {

// The figures of the mesh written, nullopt when progress cancelled, or the
// message that refuses the file or the mesh. colours gives the colour rule's
// offsets and scales.
Expected<std::optional<PrintFigures>> writeBoundaryMeshFile(
    const std::string& path, MeshFormat format, const BoundaryLattice& lattice,
    const PrintOptions& options, const ViewParameters& colours, const PrintProgress& progress = {});

// The same in the format of the name's ending.
Expected<std::optional<PrintFigures>> writeBoundaryMeshFile(const std::string& path,
                                                            const BoundaryLattice& lattice,
                                                            const PrintOptions& options,
                                                            const ViewParameters& colours,
                                                            const PrintProgress& progress = {});

// "T triangles, V vertices, enclosed volume X, S seconds", then what the
// print pipeline did: "; 1 piece kept, D dropped (P % of the volume)", and
// with a print size the size, base and walls.
std::string printFiguresText(const PrintFigures& figures, const PrintOptions& options,
                             double seconds);

}  // namespace velmora
