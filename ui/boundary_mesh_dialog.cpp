/*
 * Builds the export dialog from a fixed list of controls plus one radio button per mesh format,
 * and checks what is entered. The template is made on first use and shared by later dialogs. The
 * constructor ties control numbers to the dialog's public fields and to the check functions here,
 * and printOptions() then turns the fields into the options for the mesh. The lattice size and the
 * format are not part of those options and are read from their fields.
 */
#include "ui/boundary_mesh_dialog.h"

#include <string>
#include <vector>

#include "common/c_locale_text.h"
#include "common/largest_passing.h"
#include "export/mesh_formats.h"
#include "mesh/boundary_mesh.h"

namespace velmora {

namespace {

using Kind = fw::DialogControl::Kind;

// The dialog's own controls, then one format button per row of the table in
// two columns, then OK and Cancel.
constexpr fw::DialogControl kFields[] = {
    {Kind::edit, CBoundaryMeshDlg::kIdLatticeSize, nullptr, {10, 8, 50, 13}},
    {Kind::label, 0, "Lattice Size", {66, 11, 130, 8}},
    {Kind::edit, CBoundaryMeshDlg::kIdTriangleBudget, nullptr, {10, 26, 50, 13}},
    {Kind::label, 0, "Triangle Budget", {66, 29, 130, 8}},
    {Kind::edit, CBoundaryMeshDlg::kIdPrintSize, nullptr, {10, 44, 50, 13}},
    {Kind::label, 0, "Print Size (mm, 0: unscaled)", {66, 47, 130, 8}},
    {Kind::edit, CBoundaryMeshDlg::kIdBase, nullptr, {10, 62, 50, 13}},
    {Kind::label, 0, "Flat Base (mm, 0: none)", {66, 65, 130, 8}},
    {Kind::groupBox, 0, "Pieces", {7, 80, 196, 28}},
    {Kind::radioButton, CBoundaryMeshDlg::kIdLargestPiece, "Largest Piece", {15, 92, 85, 10}},
    {Kind::radioButton, CBoundaryMeshDlg::kIdAllPieces, "All Pieces", {105, 92, 85, 10}},
};
constexpr int kFormatTop = 114;
constexpr int kFormatRowHeight = 14;

// The template, made once from the fields and the format table.
const fw::DialogTemplate& dialogTemplate() {
    // The buttons below keep pointers into these strings, so the list must be complete before the
    // controls are made and must live as long as they do.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> texts;
        for (const MeshFormatRow& row : meshFormats()) texts.emplace_back(row.name);
        return texts;
    }();
    static const std::vector<fw::DialogControl> controls = [] {
        std::vector<fw::DialogControl> list(std::begin(kFields), std::end(kFields));
        // Rounds up, so that an odd last format still gets a row: 5 formats take 3 rows.
        const int rows = static_cast<int>((names.size() + 1) / 2);
        list.push_back(
            {Kind::groupBox, 0, "Format", {7, kFormatTop, 196, 14 + rows * kFormatRowHeight}});
        // Even n goes to the left column, odd n to the right: n = 3 lands at x 105, y 114 + 12 +
        // 14 = 140. The numbers run on from kIdFirstFormat (1001), and kIdTriangleBudget is 1010,
        // so there is room for nine formats.
        for (int n = 0; n < static_cast<int>(names.size()); ++n)
            list.push_back(
                {Kind::radioButton,
                 CBoundaryMeshDlg::kIdFirstFormat + n,
                 names[n].c_str(),
                 {15 + (n % 2) * 90, kFormatTop + 12 + (n / 2) * kFormatRowHeight, 85, 10}});
        const int bottom = kFormatTop + 20 + rows * kFormatRowHeight;
        list.push_back({Kind::defaultButton, fw::kIdOk, "OK", {153, bottom, 50, 14}});
        list.push_back({Kind::button, fw::kIdCancel, "Cancel", {97, bottom, 50, 14}});
        return list;
    }();
    // The height is taken from the last control, so one of the bottom buttons must stay at the end
    // of the list.
    static const fw::DialogTemplate made{
        "Export Boundary Mesh", {210, controls.back().units.bottom() + 8}, controls};
    return made;
}

bool usable(int size) { return checkBoundaryLatticeSize(size).ok(); }

Status checkBudget(const fw::ExchangeValue& value) {
    if (std::get<int>(value) >= static_cast<int>(kLeastTriangleBudget)) return {};
    return fail("Please enter a triangle budget of at least " +
                formatDecimal(static_cast<long long>(kLeastTriangleBudget)) + ".");
}

Status checkBase(const fw::ExchangeValue& value) {
    const double base = std::get<double>(value);
    if (base >= 0.0 && base <= kLargestPrintSize) return {};
    return fail("Please enter a base from 0 to " + formatGeneral(kLargestPrintSize, 6) +
                " millimetres.");
}

}  // namespace

// The search starts at 2, the least size that checkBoundaryMeshSize() accepts.
int largestUsableBoundaryMeshSize() { return largestPassing(2, usable); }

// Sizes below 2 are refused first, so that they don't get the message about memory. The largest
// usable size is searched for only when a refusal has to name it.
Status checkBoundaryMeshSize(const fw::ExchangeValue& value) {
    const int size = std::get<int>(value);
    if (size < 2) return fail("Please enter a lattice size of at least 2.");
    if (usable(size)) return {};
    return fail("Please enter a lattice size of at most " +
                formatDecimal(largestUsableBoundaryMeshSize()) +
                ": a larger mesh needs more memory than this computer can give it.");
}

// Zero is let through on its own because it means unscaled; a size between 0 and kLeastPrintSize
// is still refused.
Status checkPrintSize(const fw::ExchangeValue& value) {
    const double size = std::get<double>(value);
    if (size == 0.0 || (size >= kLeastPrintSize && size <= kLargestPrintSize)) return {};
    return fail("Please enter a print size of 0 (unscaled) or from " +
                formatGeneral(kLeastPrintSize, 6) + " to " + formatGeneral(kLargestPrintSize, 6) +
                " millimetres.");
}

CBoundaryMeshDlg::CBoundaryMeshDlg(QWidget* parent) : fw::TemplateDialog(dialogTemplate(), parent) {
    // Made signed before the subtraction, so an empty table would give -1 and not a huge number.
    // Five formats give rows 0 to 4.
    const long long lastFormat = static_cast<long long>(meshFormats().size()) - 1;
    setExchange({
        {kIdLatticeSize, &latticeSize, fw::CustomCheck{checkBoundaryMeshSize}},
        {kIdTriangleBudget, &triangleBudget, fw::CustomCheck{checkBudget}},
        {kIdPrintSize, &printSize, fw::CustomCheck{checkPrintSize}},
        {kIdBase, &baseHeight, fw::CustomCheck{checkBase}},
        {kIdLargestPiece, &pieces, fw::IntRange{largestPiece, allPieces}},
        {kIdFirstFormat, &format, fw::IntRange{0, lastFormat}},
    });
}

// The base is measured in millimetres, so it is passed on only together with a print size. With a
// print size of 0, a base of 2 left in its field has no effect and both options keep their
// defaults.
PrintOptions CBoundaryMeshDlg::printOptions() const {
    PrintOptions options;
    options.pieces.rule = pieces == allPieces ? PieceRule::all : PieceRule::largest;
    // The cast would turn a negative budget into a huge one; checkBudget() sets the lower limit
    // for entered values.
    options.triangleBudget = static_cast<std::uint64_t>(triangleBudget);
    if (printSize > 0.0) {
        options.printSize = printSize;
        options.baseHeight = baseHeight;
    }
    return options;
}

}  // namespace velmora
