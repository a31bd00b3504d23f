// The Export Boundary Mesh dialog: the lattice size of the mesh and its
// file format, asked before the file name.
#pragma once

#include "common/expected.h"
#include "framework/template_dialog.h"

namespace velmora {

class CBoundaryMeshDlg final : public fw::TemplateDialog {
public:
    enum Format { binaryStl = 0, binaryPly = 1 };

    explicit CBoundaryMeshDlg(QWidget* parent = nullptr);

    int latticeSize = 0;
    int format = binaryStl;  // the number of the checked format button
};

// The largest lattice size whose mesh this computer can build, and the
// refusal of a size below 2 ("Please enter a lattice size of at least 2.")
// or beyond it ("Please enter a lattice size of at most N: a larger mesh
// needs more memory than this computer can give it.").
int largestUsableBoundaryMeshSize();
Status checkBoundaryMeshSize(const fw::ExchangeValue& value);

}  // namespace velmora
