/*
 * Holds the user interface's commands as tables fixed at compile time and hands out read-only
 * views of them. The rows are joined from three parts, fixed commands, one row per formula and
 * fixed commands again, so a new row in the formula table shows up here without an edit. The menus
 * and the tool bar store only command numbers; the text, keys and picture that belong to a number
 * stand in its row, which findCommandRow finds. The tables have static storage, so the returned
 * spans and pointers stay valid for the whole run.
 */
#include "ui/command_texts.h"

#include <algorithm>
#include <array>

#include "common/joined_arrays.h"
#include "fractal/formulas.h"
#include "framework/standard_commands.h"
#include "ui/command_ids.h"
#include "ui/tool_bar_pictures.h"

namespace velmora {

namespace {

using namespace cmd;
using fw::MenuPopup;

// The lists below hold bare numbers, so a gap needs a value of its own; no command may therefore
// be numbered 0.
constexpr int kSeparator = 0;

// id, menu text, keys, "status prompt\ntool tip", tool-bar picture. The
// formulas' items come from their rows, between the options and the surface.
constexpr auto kCommandsBeforeFormulas = std::to_array<fw::CommandRow>({
    // File
    {kFileNew, "&New", "Ctrl+N", "Create a new document\nNew"},
    {kFileOpen, "&Open...", "Ctrl+O", "Open an existing document\nOpen"},
    {kFileClose, "&Close", nullptr, "Close the active document\nClose"},
    {kFileSave, nullptr, "Ctrl+S"},
    {kFileSaveAs, "Save Bitmap &As...", nullptr,
     "Save the active document with a new name\nSave As"},
    {kSaveParameterFile, "Save Parameter File"},
    {kLoadParameterFile, "Load Parameter File"},
    {kExportPointCloud, "Export Point Cloud...", nullptr,
     "Write the points of the last calculation as a PLY file\nExport Point Cloud"},
    {kExportSurfaceMesh, "Export Surface Mesh...", nullptr,
     "Write the height-map mesh as a PLY file\nExport Surface Mesh"},
    {kExportBoundaryMesh, "Export Boundary Mesh...", nullptr,
     "Write the closed boundary mesh of the fractal as an STL or PLY file\nExport Boundary Mesh"},
    {kRecentFileFirst, "Recent File", nullptr, "Open this document"},
    {kAppExit, "E&xit", nullptr, "Quit the application; prompts to save documents\nExit"},
    // Keys without a handler of the program.
    {kEditUndo, nullptr, "Ctrl+Z; Alt+Backspace"},
    {kEditCut, nullptr, "Ctrl+X; Shift+Del"},
    {kEditCopy, nullptr, "Ctrl+C; Ctrl+Ins"},
    {kEditPaste, nullptr, "Ctrl+V; Shift+Ins"},
    {kNextPane, nullptr, "F6"},
    {kPrevPane, nullptr, "Shift+F6"},
    // Options
    {kDrawSurfacePlot, "Draw 3D Surface Plot", nullptr, "Draw Height Map\nDraw Height Map",
     drawSurface},
    {kDrawQuaternion, "Draw3D Quaternion", nullptr, "Draw 3D Quaternion\nDraw 3D Quaternion",
     drawCloud},
    {kJulia, "Julia", nullptr, "Toggle Julia Mode\nToggle Julia Mode", drawJulia},
    {kParametersDialog, "Parameters Dialog", nullptr, "Coordinates\nCoordinates", drawCoordinates},
    {kColorsDialog, "Colors Dialog", nullptr,
     "Light and Color Parameters\nLight and Color Parameters", drawColors},
    {kPointSize4, "Point Size = 4"},
    {kPointSize3, "Point Size = 3"},
    {kPointSize2, "Point Size = 2"},
    {kPointSize1, "Point Size = 1"},
    {kSurfaceWithQuaternion, "Surface With Quaternion", nullptr,
     "Surface Parameters\nSurface Parameters"},
    {kHighlightsOnTop, "Highlights on Top"},
    {kAbort, "Abort", nullptr, "Stop Calculating\nStop Calculating", drawAbort},
    {kPlusMagnification, "Plus Magnification", nullptr, "Plus Magnification\nPlus Magnification",
     drawPlusMagnification},
    {kMinusMagnification, "Minus Magnification", nullptr,
     "Minus Magnification\nMinus Magnification", drawMinusMagnification},
    {kPlusClipping, "Plus Clipping", nullptr, "Plus Clipping\nPlus Clipping", drawPlusClipping},
    {kMinusClipping, "Minus Clipping", nullptr, "Minus Clipping\nMinus Clipping",
     drawMinusClipping},
});

// A lambda called on the spot builds the rows, because their count follows kFormulas.size(). Only
// the number and the menu text are filled in; keys, prompt and picture keep their defaults, so a
// formula has no shortcut or tool-bar picture of its own.
constexpr auto kFormulaCommands = [] {
    std::array<fw::CommandRow, kFormulas.size()> rows{};
    for (std::size_t n = 0; n < kFormulas.size(); ++n)
        rows[n] = {kFormulas[n].menuCommand, kFormulas[n].menuText};
    return rows;
}();

// Neighbouring string literals are joined by the compiler, so each long surface formula is one
// menu text. The size rows carry the text alone: the width and height are set in the table of
// ui/view_commands.cpp, and a changed size has to be edited in both places.
constexpr auto kCommandsAfterFormulas = std::to_array<fw::CommandRow>({
    // Surface
    {kSurfaceParameters, "Surface Parameters", nullptr, "Surface Parameters\nSurface Parameters",
     drawSurfaceParameters},
    {kSurfaceFlat, "00.) Iterations (Flat)"},
    {kSurfaceType1,
     "01.) sFactor01*sin(sFactor03*sin((x)*(y))) ;  sFactor2*(Iterations - Log(Log(F))) / "
     "log(Power)"},
    {kSurfaceType2,
     "02.) sFactor01*(float) (sin(sFactor03*x)+cos(sFactor03*y)) ;  sFactor2*(Iterations - "
     "Log(Log(F))) / log(Power)"},
    {kSurfaceType3,
     "03.) vz[i*nsq + j] = sFactor01*(float) (sin(sFactor03*x*x)*cos(sFactor03*y*y)); ; "
     "Log(Log(f...)) ; tower"},
    {kSurfaceType4,
     "04.) sFactor01*sin(sFactor03*x)*cos(sFactor03*y)*cos(sFactor03*x)*sin(sFactor03*y) ; "
     "Log(Log(f...))"},
    // XY Size
    {kSize256x256, "256 by 256"},
    {kSize320x240, "320 by 240"},
    {kSize400x300, "400 by 300"},
    {kSize640x480, "640 by 480"},
    {kSize800x600, "800 by 600"},
    {kSize1024x768, "1024 by 768"},
    // View
    {kViewToolBar, "&Toolbar", nullptr, "Show or hide the toolbar\nToggle ToolBar"},
    {kViewStatusBar, "&Status Bar", nullptr, "Show or hide the status bar\nToggle StatusBar"},
    // Window
    {kWindowNew, "&New Window", nullptr, "Open another window for the active document\nNew Window"},
    {kWindowCascade, "&Cascade", nullptr, "Arrange windows so they overlap\nCascade Windows"},
    {kWindowTile, "&Tile", nullptr, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {kWindowArrange, "&Arrange Icons", nullptr,
     "Arrange icons at the bottom of the window\nArrange Icons"},
    {kSetWindowPosition, "Set Window Position"},
    // Help
    {kAppAbout, "&About Velmora...", nullptr,
     "Display program information, version number and copyright\nAbout", drawAbout},
    {kParameterStatus, "Parameter Status"},
});

// A search by number returns the first match, so a number used in two of the parts would hide the
// later row.
constexpr auto kCommands =
    joinedArrays(kCommandsBeforeFormulas, kFormulaCommands, kCommandsAfterFormulas);

// Without a window there is nothing to close, save or export, which leaves New, Open, the recent
// files and Exit.
constexpr int kFileWithoutDocument[] = {
    kFileNew, kFileOpen, kSeparator, kRecentFileFirst, kSeparator, kAppExit,
};

// Both menus use this list, so a change shows with and without an open window.
constexpr int kViewItems[] = {kViewToolBar, kViewStatusBar};

// Parameter Status is left out because it reads the point count of a view, and this menu is shown
// while there is none.
constexpr int kHelpWithoutDocument[] = {kAppAbout};

// Save has no entry: its row carries the key Ctrl+S but no menu text.
constexpr int kFileWithDocument[] = {
    kFileNew,          kFileClose,         kFileSaveAs,
    kSeparator,        kSaveParameterFile, kLoadParameterFile,
    kExportPointCloud, kExportSurfaceMesh, kExportBoundaryMesh,
    kSeparator,        kRecentFileFirst,   kSeparator,
    kAppExit,
};

// The separators keep related items together, such as the two drawing modes or the four point
// sizes. Each number listed needs a row in kCommands, or no text can be found for it.
constexpr int kOptions[] = {
    kDrawSurfacePlot,
    kDrawQuaternion,
    kSeparator,
    kJulia,
    kSeparator,
    kParametersDialog,
    kColorsDialog,
    kSeparator,
    kPointSize4,
    kPointSize3,
    kPointSize2,
    kPointSize1,
    kSeparator,
    kSurfaceWithQuaternion,
    kHighlightsOnTop,
    kSeparator,
    kAbort,
    kSeparator,
    kPlusMagnification,
    kMinusMagnification,
    kSeparator,
    kPlusClipping,
    kMinusClipping,
};

// Reads the same formula rows as kFormulaCommands, so the menu and the command rows cannot drift
// apart, and the items keep the order of the formula table.
constexpr auto kFormula = [] {
    std::array<int, kFormulas.size()> items{};
    for (std::size_t n = 0; n < kFormulas.size(); ++n) items[n] = kFormulas[n].menuCommand;
    return items;
}();

// Listed by type and not by number: flat is 32781 and type 1 is 32780, so sorting the numbers
// would swap the two.
constexpr int kSurface[] = {
    kSurfaceParameters, kSeparator,    kSurfaceFlat,  kSurfaceType1,
    kSurfaceType2,      kSurfaceType3, kSurfaceType4,
};

// 256 by 256 comes first although its number, 32813, is above the 32811 of 320 by 240; the list
// alone decides the order.
constexpr int kXySize[] = {
    kSize256x256, kSize320x240, kSize400x300, kSize640x480, kSize800x600, kSize1024x768,
};

constexpr int kWindow[] = {
    kWindowNew, kWindowCascade, kWindowTile, kWindowArrange, kSeparator, kSetWindowPosition,
};

constexpr int kHelpWithDocument[] = {kAppAbout, kParameterStatus};

// An ampersand marks the letter after it as the access key, as F in "&File"; a title such as
// "Options" has none.
constexpr auto kMenu128 = std::to_array<MenuPopup>({
    {"&File", kFileWithoutDocument},
    {"&View", kViewItems},
    {"&Help", kHelpWithoutDocument},
});

// The popups from Options to XY Size act on a view, so they exist in this menu only; File and Help
// use their longer lists here.
constexpr auto kMenu129 = std::to_array<MenuPopup>({
    {"&File", kFileWithDocument},
    {"Options", kOptions},
    {"Formula", kFormula},
    {"Surface", kSurface},
    {"XY Size", kXySize},
    {"&View", kViewItems},
    {"&Window", kWindow},
    {"&Help", kHelpWithDocument},
});

// The order is independent of the menus. Each number here has a painter in its row; a button added
// without one would have no picture.
constexpr int kToolBar[] = {
    kDrawQuaternion,
    kJulia,
    kDrawSurfacePlot,
    kSeparator,
    kAbort,
    kSeparator,
    kParametersDialog,
    kColorsDialog,
    kSurfaceParameters,
    kSeparator,
    kPlusClipping,
    kMinusClipping,
    kSeparator,
    kPlusMagnification,
    kMinusMagnification,
    kSeparator,
    kAppAbout,
};

}  // namespace

std::span<const fw::CommandRow> commandRows() { return kCommands; }

const fw::CommandRow* findCommandRow(int id) {
    // The rows are not sorted by number, Save Parameter File (32800) standing before Load
    // Parameter File (32799), so the search goes through them one by one.
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [id](const fw::CommandRow& row) { return row.id == id; });
    // The end iterator must not be dereferenced, so an unknown number gives null. Otherwise the
    // pointer leads into kCommands itself, and the caller has nothing to free.
    return found == kCommands.end() ? nullptr : &*found;
}

std::span<const MenuPopup> menuWithoutDocument() { return kMenu128; }
std::span<const MenuPopup> menuWithDocument() { return kMenu129; }
std::span<const int> toolBarButtons() { return kToolBar; }

}  // namespace velmora
