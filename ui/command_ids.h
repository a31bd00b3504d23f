// The numbers of the program's own commands. They tie a menu item to its
// status-bar prompt and its tool-bar button, and they are the identifiers
// the command routing uses.
#pragma once

#include "fractal/formulas.h"

namespace velmora::cmd {

// Options
inline constexpr int kParametersDialog = 32771;
inline constexpr int kDrawSurfacePlot = 32772;
inline constexpr int kDrawQuaternion = 32773;
inline constexpr int kJulia = 32774;
inline constexpr int kColorsDialog = 32777;
inline constexpr int kPointSize4 = 32788;
inline constexpr int kPointSize3 = 32789;
inline constexpr int kPointSize2 = 32790;
inline constexpr int kPointSize1 = 32791;
inline constexpr int kSurfaceWithQuaternion = 32792;
inline constexpr int kAbort = 32793;
inline constexpr int kHighlightsOnTop = 32795;
inline constexpr int kPlusMagnification = 32802;
inline constexpr int kMinusMagnification = 32803;
inline constexpr int kPlusClipping = 32805;
inline constexpr int kMinusClipping = 32806;

// Formula: each formula's row holds its command (every row is an item of
// the "Formula" menu); these name the first four.
inline constexpr int kFormulaSphere = formulaWithMap(FormulaMap::sphere).menuCommand;
inline constexpr int kFormulaSquare = formulaWithMap(FormulaMap::square).menuCommand;
inline constexpr int kFormulaCube = formulaWithMap(FormulaMap::cube).menuCommand;
inline constexpr int kFormulaFourth = formulaWithMap(FormulaMap::fourth).menuCommand;

// Surface
inline constexpr int kSurfaceParameters = 32798;
inline constexpr int kSurfaceFlat = 32781;
inline constexpr int kSurfaceType1 = 32780;
inline constexpr int kSurfaceType2 = 32782;
inline constexpr int kSurfaceType3 = 32783;
inline constexpr int kSurfaceType4 = 32784;

// XY Size
inline constexpr int kSize320x240 = 32811;
inline constexpr int kSize400x300 = 32812;
inline constexpr int kSize256x256 = 32813;
inline constexpr int kSize640x480 = 32814;
inline constexpr int kSize800x600 = 32815;
inline constexpr int kSize1024x768 = 32816;

// File (New, Open, Close, Save, the recent files and Exit are the
// framework's: framework/standard_commands.h)
inline constexpr int kLoadParameterFile = 32799;
inline constexpr int kSaveParameterFile = 32800;
// Our extension: the active view's geometry as PLY files, and the closed
// boundary mesh of its parameters as STL or PLY.
inline constexpr int kExportPointCloud = 32830;
inline constexpr int kExportSurfaceMesh = 32831;
inline constexpr int kExportBoundaryMesh = 32832;

// Window
inline constexpr int kSetWindowPosition = 32797;

// Help (About is the framework's)
inline constexpr int kParameterStatus = 32779;

// Internal: one calculation step, and writing the bitmap of the active view.
inline constexpr int kCalculationStep = 1024;
inline constexpr int kSaveFrameBitmap = 1025;

}  // namespace velmora::cmd
