// "Export Boundary Mesh...": the print-ready boundary mesh of the active
// view's parameters in a format of the mesh format table. A dialog asks for
// the lattice size, the print's choices and the format, then the file dialog
// for the name. The mesh is made and written on a thread of its own while
// the window goes on answering; a progress window shows the stage and the
// time left and offers Cancel, which leaves any older file as it was. The
// figures of the mesh written go to the status bar.
#pragma once

namespace velmora {

class CVelmoraView;

void exportBoundaryMeshCommand(CVelmoraView& view);

}  // namespace velmora
