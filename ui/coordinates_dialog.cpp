/*
 * Describes the Coordinates dialog as a table of controls and ties each edit field to a member
 * through the exchange list in the constructor. The control numbers link the two, so renumbering a
 * field means changing both. The mesh size has a check of its own, based on the memory its surface
 * needs.
 */
#include "ui/coordinates_dialog.h"

#include "common/c_locale_text.h"
#include "common/largest_passing.h"
#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"

namespace velmora {

namespace {

using Kind = fw::DialogControl::Kind;

// Plain labels share the number 0 because nothing looks them up; the edit fields need distinct
// ones.
constexpr fw::DialogControl kControls[] = {
    {Kind::defaultButton, fw::kIdOk, "OK", {116, 109, 50, 14}},
    {Kind::button, fw::kIdCancel, "Cancel", {56, 109, 50, 14}},
    {Kind::edit, 1000, nullptr, {10, 7, 43, 13}},
    {Kind::label, 0, "Mesh Size", {59, 10, 50, 8}},
    {Kind::edit, 1001, nullptr, {9, 39, 58, 13}},
    {Kind::label, 0, "cr", {73, 42, 20, 8}},
    {Kind::edit, 1002, nullptr, {9, 54, 58, 13}},
    {Kind::label, 0, "ci", {73, 55, 20, 8}},
    {Kind::edit, 1003, nullptr, {9, 68, 58, 13}},
    {Kind::label, 0, "cj", {73, 70, 20, 8}},
    {Kind::edit, 1004, nullptr, {9, 83, 58, 13}},
    {Kind::label, 0, "ck", {73, 86, 20, 8}},
    {Kind::edit, 1005, nullptr, {123, 8, 40, 13}},
    {Kind::label, 0, "Max Iterations", {168, 10, 52, 8}},
    {Kind::edit, 1007, nullptr, {10, 22, 43, 13}},
    {Kind::label, 0, "Clipping", {59, 25, 50, 8}},
    {Kind::edit, 1008, nullptr, {123, 23, 40, 14}},
    {Kind::label, 0, "Magnification", {169, 25, 52, 8}},
    {Kind::edit, 1009, nullptr, {123, 46, 40, 14}},
    {Kind::label, 0, "Width", {169, 50, 40, 8}},
    {Kind::edit, 1010, nullptr, {123, 62, 40, 14}},
    {Kind::label, 0, "Height", {170, 64, 40, 8}},
};

constexpr fw::DialogTemplate kTemplate{"Coordinates", {222, 133}, kControls};

constexpr fw::IntRange kImageSide{kMinPictureSide, kMaxPictureSide};

}  // namespace

// Uses the same test as checkMeshSize, so the size named in the refusal is one that the check
// accepts.
int largestUsableMeshSize() { return largestPassing(0, meshSizeFitsMemory); }

// Mesh sizes of 0 and below give an empty picture; a size whose surface
// cannot be held in memory is refused.
Status checkMeshSize(const fw::ExchangeValue& value) {
    // std::get throws when the value holds another type, so this check fits int members only.
    const int meshSize = std::get<int>(value);
    if (meshSizeFitsMemory(meshSize)) return {};
    return fail("Please enter a mesh size of at most " + formatDecimal(largestUsableMeshSize()) +
                ".");
}

// The list takes the members' addresses, so a caller can fill them after construction and before
// exec.
CCoordinatesDlg::CCoordinatesDlg(QWidget* parent) : fw::TemplateDialog(kTemplate, parent) {
    setExchange({
        {1003, &cj},
        {1002, &ci},
        {1004, &ck},
        {1001, &cr},
        {1005, &maxIterations},
        {1000, &meshSize, fw::CustomCheck{checkMeshSize}},
        {1007, &clipping},
        {1008, &magnification},
        {1010, &imageHeight, kImageSide},
        {1009, &imageWidth, kImageSide},
    });
}

}  // namespace velmora
