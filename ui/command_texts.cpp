#include "ui/command_texts.h"

#include <array>

#include "framework/standard_commands.h"
#include "ui/command_ids.h"

namespace velmora {

namespace {

using namespace cmd;
using namespace fw::cmd;
using fw::MenuItem;
using fw::MenuPopup;

constexpr int kSeparator = 0;

constexpr auto kFileWithoutDocument = std::to_array<MenuItem>({
    {FileNew, "&New\tCtrl+N"},
    {FileOpen, "&Open...\tCtrl+O"},
    fw::kMenuSeparator,
    {RecentFileFirst, "Recent File"},
    fw::kMenuSeparator,
    {AppExit, "E&xit"},
});

constexpr auto kViewItems = std::to_array<MenuItem>({
    {ViewToolBar, "&Toolbar"},
    {ViewStatusBar, "&Status Bar"},
});

constexpr auto kHelpWithoutDocument = std::to_array<MenuItem>({
    {AppAbout, "&About Velmora..."},
});

constexpr auto kFileWithDocument = std::to_array<MenuItem>({
    {FileNew, "&New\tCtrl+N"},
    {FileClose, "&Close"},
    {FileSaveAs, "Save Bitmap &As..."},
    fw::kMenuSeparator,
    {kSaveParameterFile, "Save Parameter File"},
    {kLoadParameterFile, "Load Parameter File"},
    {kExportPointCloud, "Export Point Cloud..."},
    {kExportSurfaceMesh, "Export Surface Mesh..."},
    {kExportBoundaryMesh, "Export Boundary Mesh..."},
    fw::kMenuSeparator,
    {RecentFileFirst, "Recent File"},
    fw::kMenuSeparator,
    {AppExit, "E&xit"},
});

constexpr auto kOptions = std::to_array<MenuItem>({
    {kDrawSurfacePlot, "Draw 3D Surface Plot"},
    {kDrawQuaternion, "Draw3D Quaternion"},
    fw::kMenuSeparator,
    {kJulia, "Julia"},
    fw::kMenuSeparator,
    {kParametersDialog, "Parameters Dialog"},
    {kColorsDialog, "Colors Dialog"},
    fw::kMenuSeparator,
    {kPointSize4, "Point Size = 4"},
    {kPointSize3, "Point Size = 3"},
    {kPointSize2, "Point Size = 2"},
    {kPointSize1, "Point Size = 1"},
    fw::kMenuSeparator,
    {kSurfaceWithQuaternion, "Surface With Quaternion"},
    {kHighlightsOnTop, "Highlights on Top"},
    fw::kMenuSeparator,
    {kAbort, "Abort"},
    fw::kMenuSeparator,
    {kPlusMagnification, "Plus Magnification"},
    {kMinusMagnification, "Minus Magnification"},
    fw::kMenuSeparator,
    {kPlusClipping, "Plus Clipping"},
    {kMinusClipping, "Minus Clipping"},
});

constexpr auto kFormula = std::to_array<MenuItem>({
    {kFormulaSphere, "00.) Sphere"},
    {kFormulaSquare, "01,) z=z^2+c"},
    {kFormulaCube, "02.) z=z^3+c"},
    {kFormulaFourth, "03.) z=z^4+c"},
});

constexpr auto kSurface = std::to_array<MenuItem>({
    {kSurfaceParameters, "Surface Parameters"},
    fw::kMenuSeparator,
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
});

constexpr auto kXySize = std::to_array<MenuItem>({
    {kSize256x256, "256 by 256"},
    {kSize320x240, "320 by 240"},
    {kSize400x300, "400 by 300"},
    {kSize640x480, "640 by 480"},
    {kSize800x600, "800 by 600"},
    {kSize1024x768, "1024 by 768"},
});

constexpr auto kWindow = std::to_array<MenuItem>({
    {WindowNew, "&New Window"},
    {WindowCascade, "&Cascade"},
    {WindowTile, "&Tile"},
    {WindowArrange, "&Arrange Icons"},
    fw::kMenuSeparator,
    {kSetWindowPosition, "Set Window Position"},
});

constexpr auto kHelpWithDocument = std::to_array<MenuItem>({
    {AppAbout, "&About Velmora..."},
    {kParameterStatus, "Parameter Status"},
});

constexpr auto kMenu128 = std::to_array<MenuPopup>({
    {"&File", kFileWithoutDocument},
    {"&View", kViewItems},
    {"&Help", kHelpWithoutDocument},
});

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

constexpr fw::ToolBarButton kToolBar[] = {
    {kDrawQuaternion},
    {kJulia},
    {kDrawSurfacePlot},
    {kSeparator},
    {kAbort},
    {kSeparator},
    {kParametersDialog},
    {kColorsDialog},
    {kSurfaceParameters},
    {kSeparator},
    {kPlusClipping},
    {kMinusClipping},
    {kSeparator},
    {kPlusMagnification},
    {kMinusMagnification},
    {kSeparator},
    {AppAbout},
};

constexpr auto kAccelerators = std::to_array<fw::Accelerator>({
    {"Ctrl+N", FileNew},
    {"Ctrl+O", FileOpen},
    {"Ctrl+S", FileSave},
    {"Ctrl+Z", EditUndo},
    {"Alt+Backspace", EditUndo},
    {"Ctrl+X", EditCut},
    {"Shift+Del", EditCut},
    {"Ctrl+C", EditCopy},
    {"Ctrl+Ins", EditCopy},
    {"Ctrl+V", EditPaste},
    {"Shift+Ins", EditPaste},
    {"F6", NextPane},
    {"Shift+F6", PrevPane},
});

constexpr auto kPrompts = std::to_array<fw::CommandPrompt>({
    {kDrawSurfacePlot, "Draw Height Map\nDraw Height Map"},
    {kDrawQuaternion, "Draw 3D Quaternion\nDraw 3D Quaternion"},
    {kJulia, "Toggle Julia Mode\nToggle Julia Mode"},
    {kParametersDialog, "Coordinates\nCoordinates"},
    {kColorsDialog, "Light and Color Parameters\nLight and Color Parameters"},
    {kSurfaceWithQuaternion, "Surface Parameters\nSurface Parameters"},
    {kAbort, "Stop Calculating\nStop Calculating"},
    {kPlusMagnification, "Plus Magnification\nPlus Magnification"},
    {kMinusMagnification, "Minus Magnification\nMinus Magnification"},
    {kPlusClipping, "Plus Clipping\nPlus Clipping"},
    {kMinusClipping, "Minus Clipping\nMinus Clipping"},
    {kSurfaceParameters, "Surface Parameters\nSurface Parameters"},
    {FileNew, "Create a new document\nNew"},
    {FileOpen, "Open an existing document\nOpen"},
    {FileClose, "Close the active document\nClose"},
    {FileSaveAs, "Save the active document with a new name\nSave As"},
    {kExportPointCloud,
     "Write the points of the last calculation as a PLY file\nExport Point Cloud"},
    {kExportSurfaceMesh, "Write the height-map mesh as a PLY file\nExport Surface Mesh"},
    {kExportBoundaryMesh,
     "Write the closed boundary mesh of the fractal as an STL or PLY file\nExport Boundary Mesh"},
    {AppExit, "Quit the application; prompts to save documents\nExit"},
    {ViewToolBar, "Show or hide the toolbar\nToggle ToolBar"},
    {ViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
    {WindowNew, "Open another window for the active document\nNew Window"},
    {WindowCascade, "Arrange windows so they overlap\nCascade Windows"},
    {WindowTile, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {WindowArrange, "Arrange icons at the bottom of the window\nArrange Icons"},
    {AppAbout, "Display program information, version number and copyright\nAbout"},
    {RecentFileFirst, "Open this document"},
});

}  // namespace

std::span<const MenuPopup> menuWithoutDocument() { return kMenu128; }
std::span<const MenuPopup> menuWithDocument() { return kMenu129; }
std::span<const fw::ToolBarButton> toolBarButtons() { return kToolBar; }
std::span<const fw::Accelerator> accelerators() { return kAccelerators; }
std::span<const fw::CommandPrompt> commandPrompts() { return kPrompts; }

}  // namespace velmora
