// The Export Boundary Mesh dialog: the lattice size of the mesh, how many
// triangles it may have, its print size and flat base in millimetres, which
// pieces to keep and the file format, asked before the file name. The
// format buttons are the rows of the format table.
#pragma once

#include "common/expected.h"
#include "framework/template_dialog.h"
#include "mesh/print_options.h"

namespace velmora {

class CBoundaryMeshDlg final : public fw::TemplateDialog {
public:
    enum Pieces { largestPiece = 0, allPieces = 1 };

    // The fields' numbers.
    static constexpr int kIdLatticeSize = 1000;
    static constexpr int kIdFirstFormat = 1001;  // one button per row of the format table
    static constexpr int kIdTriangleBudget = 1010;
    static constexpr int kIdPrintSize = 1011;
    static constexpr int kIdBase = 1012;
    static constexpr int kIdLargestPiece = 1013;
    static constexpr int kIdAllPieces = 1014;

    explicit CBoundaryMeshDlg(QWidget* parent = nullptr);

    int latticeSize = 0;
    int triangleBudget = static_cast<int>(kDefaultTriangleBudget);
    double printSize = 100.0;  // millimetres; 0 keeps the cloud's coordinates
    double baseHeight = 2.0;   // millimetres; 0: none
    int pieces = largestPiece;
    int format = 0;  // the row of the format table

    // The print options the fields ask for.
    PrintOptions printOptions() const;
};

// The largest lattice size whose mesh this computer can build, and the
// refusal of a size below 2 ("Please enter a lattice size of at least 2.")
// or beyond it ("Please enter a lattice size of at most N: a larger mesh
// needs more memory than this computer can give it.").
int largestUsableBoundaryMeshSize();
Status checkBoundaryMeshSize(const fw::ExchangeValue& value);

// "Please enter a print size of 0 (unscaled) or from 1 to 2000
// millimetres.", or a pass.
Status checkPrintSize(const fw::ExchangeValue& value);

}  // namespace velmora
