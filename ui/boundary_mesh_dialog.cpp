#include "ui/boundary_mesh_dialog.h"

#include "common/c_locale_text.h"
#include "common/largest_passing.h"
#include "mesh/boundary_mesh.h"

namespace velmora {

namespace {

using Kind = fw::DialogControl::Kind;

constexpr int kIdLatticeSize = 1000;
constexpr int kIdBinaryStl = 1001;

constexpr fw::DialogControl kControls[] = {
    {Kind::edit, kIdLatticeSize, nullptr, {10, 8, 43, 13}},
    {Kind::label, 0, "Lattice Size", {59, 11, 90, 8}},
    {Kind::groupBox, 0, "Format", {7, 28, 146, 42}},
    {Kind::radioButton, kIdBinaryStl, "Binary STL", {15, 40, 120, 10}},
    {Kind::radioButton, 1002, "Binary PLY", {15, 54, 120, 10}},
    {Kind::defaultButton, fw::kIdOk, "OK", {103, 78, 50, 14}},
    {Kind::button, fw::kIdCancel, "Cancel", {47, 78, 50, 14}},
};

constexpr fw::DialogTemplate kTemplate{"Export Boundary Mesh", {160, 100}, kControls};

constexpr fw::IntRange kFormats{CBoundaryMeshDlg::binaryStl, CBoundaryMeshDlg::binaryPly};

bool usable(int size) { return checkBoundaryLatticeSize(size).ok(); }

}  // namespace

int largestUsableBoundaryMeshSize() { return largestPassing(2, usable); }

Status checkBoundaryMeshSize(const fw::ExchangeValue& value) {
    const int size = std::get<int>(value);
    if (size < 2) return fail("Please enter a lattice size of at least 2.");
    if (usable(size)) return {};
    return fail("Please enter a lattice size of at most " +
                formatDecimal(largestUsableBoundaryMeshSize()) +
                ": a larger mesh needs more memory than this computer can give it.");
}

CBoundaryMeshDlg::CBoundaryMeshDlg(QWidget* parent) : fw::TemplateDialog(kTemplate, parent) {
    setExchange({
        {kIdLatticeSize, &latticeSize, fw::CustomCheck{checkBoundaryMeshSize}},
        {kIdBinaryStl, &format, kFormats},
    });
}

}  // namespace velmora
