// "Export Boundary Mesh...": the closed boundary mesh of the active view's
// parameters as a binary STL or PLY file. A dialog asks for the lattice size
// and the format, then the file dialog for the name; a progress dialog of
// the main window shows the time left and offers Cancel, which leaves any
// older file as it was; the figures of the mesh written go to the status
// bar.
#pragma once

namespace velmora {

class CVelmoraView;

void exportBoundaryMeshCommand(CVelmoraView& view);

}  // namespace velmora
