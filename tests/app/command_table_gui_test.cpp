// The command table as the user meets it: every item of the document menu
// with its text and prompt, the tool bar, the check marks and enabled states,
// and what each field command does to the view.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "fractal/formulas.h"
#include "framework/frame_status_bar.h"
#include "framework/frame_tool_bar.h"
#include "framework/menu_set.h"
#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"
#include "ui/view_commands.h"

namespace velmora::testing {
namespace {

using namespace cmd;

// Holds the expected document menu as a table and compares the running program with it: menus,
// tool bar, prompts and shortcuts. The tests look up a command's text and prompt by id in that
// table, while a second helper works out from the view's fields which items must carry a check
// mark. Commands go through the fixture; what they change directly is read at once, and what
// changes only as events run is awaited with runUntil. An id of 0 stands for a separator
// throughout, in the tables and in what the actions report.
struct Item {
    int id;  // 0: separator
    const char* text;
    const char* prompt;  // "status\ntool tip", or null for none
};

// One menu of the menu bar. The order of items is part of the expectation, because the tests pair
// each entry with the action at the same position. The title keeps its ampersand, since it is
// compared with the raw title of the QMenu.
struct Popup {
    const char* title;
    std::vector<Item> items;
};

// The null prompt matters as well as the id: a lookup of id 0 finds one of these entries, and the
// status bar test then passes over it because it has no prompt.
const Item kSeparator{0, "", nullptr};

// Menu 129 as the user reads it.
const std::vector<Popup> kDocumentMenu = {
    {"&File",
     {{kFileNew, "&New\tCtrl+N", "Create a new document\nNew"},
      {kFileClose, "&Close", "Close the active document\nClose"},
      {kFileSaveAs, "Save Bitmap &As...", "Save the active document with a new name\nSave As"},
      kSeparator,
      {kSaveParameterFile, "Save Parameter File", nullptr},
      {kLoadParameterFile, "Load Parameter File", nullptr},
      {kExportPointCloud, "Export Point Cloud...",
       "Write the points of the last calculation as a PLY file\nExport Point Cloud"},
      {kExportSurfaceMesh, "Export Surface Mesh...",
       "Write the height-map mesh as a PLY file\nExport Surface Mesh"},
      {kExportBoundaryMesh, "Export Boundary Mesh...",
       "Write the closed boundary mesh of the fractal as an STL or PLY file\nExport Boundary "
       "Mesh"},
      kSeparator,
      {kRecentFileFirst, "Recent File", "Open this document"},
      kSeparator,
      {kAppExit, "E&xit", "Quit the application; prompts to save documents\nExit"}}},
    {"Options",
     {{kDrawSurfacePlot, "Draw 3D Surface Plot", "Draw Height Map\nDraw Height Map"},
      {kDrawQuaternion, "Draw3D Quaternion", "Draw 3D Quaternion\nDraw 3D Quaternion"},
      kSeparator,
      {kJulia, "Julia", "Toggle Julia Mode\nToggle Julia Mode"},
      kSeparator,
      {kParametersDialog, "Parameters Dialog", "Coordinates\nCoordinates"},
      {kColorsDialog, "Colors Dialog", "Light and Color Parameters\nLight and Color Parameters"},
      kSeparator,
      {kPointSize4, "Point Size = 4", nullptr},
      {kPointSize3, "Point Size = 3", nullptr},
      {kPointSize2, "Point Size = 2", nullptr},
      {kPointSize1, "Point Size = 1", nullptr},
      kSeparator,
      {kSurfaceWithQuaternion, "Surface With Quaternion", "Surface Parameters\nSurface Parameters"},
      {kHighlightsOnTop, "Highlights on Top", nullptr},
      kSeparator,
      {kAbort, "Abort", "Stop Calculating\nStop Calculating"},
      kSeparator,
      {kPlusMagnification, "Plus Magnification", "Plus Magnification\nPlus Magnification"},
      {kMinusMagnification, "Minus Magnification", "Minus Magnification\nMinus Magnification"},
      kSeparator,
      {kPlusClipping, "Plus Clipping", "Plus Clipping\nPlus Clipping"},
      {kMinusClipping, "Minus Clipping", "Minus Clipping\nMinus Clipping"}}},
    {"Formula",
     {{kFormulaSphere, "00.) Sphere", nullptr},
      {kFormulaSquare, "01,) z=z^2+c", nullptr},
      {kFormulaCube, "02.) z=z^3+c", nullptr},
      {kFormulaFourth, "03.) z=z^4+c", nullptr}}},
    {"Surface",
     {{kSurfaceParameters, "Surface Parameters", "Surface Parameters\nSurface Parameters"},
      kSeparator,
      {kSurfaceFlat, "00.) Iterations (Flat)", nullptr},
      {kSurfaceType1,
       "01.) sFactor01*sin(sFactor03*sin((x)*(y))) ;  sFactor2*(Iterations - Log(Log(F))) / "
       "log(Power)",
       nullptr},
      {kSurfaceType2,
       "02.) sFactor01*(float) (sin(sFactor03*x)+cos(sFactor03*y)) ;  sFactor2*(Iterations - "
       "Log(Log(F))) / log(Power)",
       nullptr},
      {kSurfaceType3,
       "03.) vz[i*nsq + j] = sFactor01*(float) (sin(sFactor03*x*x)*cos(sFactor03*y*y)); ; "
       "Log(Log(f...)) ; tower",
       nullptr},
      {kSurfaceType4,
       "04.) sFactor01*sin(sFactor03*x)*cos(sFactor03*y)*cos(sFactor03*x)*sin(sFactor03*y) ; "
       "Log(Log(f...))",
       nullptr}}},
    {"XY Size",
     {{kSize256x256, "256 by 256", nullptr},
      {kSize320x240, "320 by 240", nullptr},
      {kSize400x300, "400 by 300", nullptr},
      {kSize640x480, "640 by 480", nullptr},
      {kSize800x600, "800 by 600", nullptr},
      {kSize1024x768, "1024 by 768", nullptr}}},
    {"&View",
     {{kViewToolBar, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar"},
      {kViewStatusBar, "&Status Bar", "Show or hide the status bar\nToggle StatusBar"}}},
    {"&Window",
     {{kWindowNew, "&New Window", "Open another window for the active document\nNew Window"},
      {kWindowCascade, "&Cascade", "Arrange windows so they overlap\nCascade Windows"},
      {kWindowTile, "&Tile", "Arrange windows as non-overlapping tiles\nTile Windows"},
      {kWindowArrange, "&Arrange Icons",
       "Arrange icons at the bottom of the window\nArrange Icons"},
      kSeparator,
      {kSetWindowPosition, "Set Window Position", nullptr}}},
    {"&Help",
     {{kAppAbout, "&About Velmora...",
       "Display program information, version number and copyright\nAbout"},
      {kParameterStatus, "Parameter Status", nullptr}}},
};

// Takes the text before the first newline, or the whole prompt when there is none: "Create a new
// document\nNew" gives "Create a new document", and "Open this document" comes back unchanged. A
// null prompt gives a null QString, which compares equal to the empty status tip of an item
// without a prompt.
QString statusPart(const char* prompt) {
    return prompt ? QString::fromUtf8(prompt).section(u'\n', 0, 0) : QString();
}

// Takes what follows the first newline, so "Create a new document\nNew" gives "New". Unlike
// statusPart, a prompt without a newline gives an empty string here, because such a prompt has a
// status text but no tool tip.
QString toolTipPart(const char* prompt) {
    const QString text = QString::fromUtf8(prompt ? prompt : "");
    const qsizetype newline = text.indexOf(u'\n');
    return newline < 0 ? QString() : text.mid(newline + 1);
}

// Returns the first entry with this id, pointing into the constant table, so the pointer stays
// valid for the whole run. The result is null for a command the menu does not list, such as
// kFileOpen, which has only a shortcut in these tests. Id 0 finds the first separator of the File
// menu, not null.
const Item* findItem(int id) {
    for (const Popup& popup : kDocumentMenu)
        for (const Item& item : popup.items)
            if (item.id == id) return &item;
    return nullptr;
}

using CommandTableTest = AppTest;

TEST_F(CommandTableTest, EveryItemOfTheDocumentMenuHasItsTextAndPrompt) {
    const QList<QAction*> popups = frame->menuBar()->actions();
    // The count has to be fatal here, and again for the items of each popup: the loops index the
    // real lists by the table's positions, and a shorter list would be read past its end.
    ASSERT_EQ(kDocumentMenu.size(), static_cast<std::size_t>(popups.size()));
    for (std::size_t p = 0; p < kDocumentMenu.size(); ++p) {
        const Popup& expected = kDocumentMenu[p];
        SCOPED_TRACE(expected.title);
        QMenu* popup = popups[static_cast<qsizetype>(p)]->menu();
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(expected.title, popup->title());
        // The items as made, before any opening adds window or file entries.
        const QList<QAction*> items = popup->actions();
        ASSERT_EQ(expected.items.size(), static_cast<std::size_t>(items.size()));
        for (std::size_t i = 0; i < expected.items.size(); ++i) {
            const Item& item = expected.items[i];
            QAction* action = items[static_cast<qsizetype>(i)];
            SCOPED_TRACE(item.text);
            EXPECT_EQ(item.id, fw::actionCommand(action));
            EXPECT_EQ(item.id == 0, action->isSeparator());
            // A separator is settled by its id and its kind; its text and status tip are not part
            // of the expectation.
            if (item.id == 0) continue;
            EXPECT_EQ(QString::fromUtf8(item.text), action->text());
            EXPECT_EQ(statusPart(item.prompt), action->statusTip());
        }
    }
}

// Opens each popup in turn and highlights its items one by one, as the mouse or the arrow keys
// would. The message is read directly after setActiveAction, without running events, so the status
// bar has to follow the highlight synchronously.
TEST_F(CommandTableTest, TheStatusBarShowsThePromptOfTheHighlightedItem) {
    fw::FrameStatusBar* status = frame->frameStatusBar();
    for (QAction* top : frame->menuBar()->actions()) {
        QMenu* popup = top->menu();
        SCOPED_TRACE(popup->title().toStdString());
        frame->menuBar()->setActiveAction(top);
        ASSERT_TRUE(runUntil([&] { return popup->isVisible(); }));
        for (QAction* action : popup->actions()) {
            const int id = fw::actionCommand(action);
            const Item* item = findItem(id);
            // Passes over entries that are not in the table, separators and items without a
            // prompt, and also hidden or disabled actions, which are not expected to show a prompt
            // when made active.
            if (!item || !item->prompt || !action->isVisible() || !action->isEnabled()) continue;
            SCOPED_TRACE(item->text);
            popup->setActiveAction(action);
            EXPECT_EQ(statusPart(item->prompt), status->messageText());
        }
        // Closing the popup and clearing the active action lets the next menu open from a neutral
        // state. After the last menu it also leaves nothing highlighted, which is what the wait
        // for "Ready" below depends on.
        popup->hide();
        frame->menuBar()->setActiveAction(nullptr);
    }
    EXPECT_TRUE(runUntil([&] { return status->messageText() == "Ready"; }));
}

// The list holds twelve buttons and five separators, and the zeros are compared too, so a
// separator that moves between two groups fails the test just as a misplaced button does.
TEST_F(CommandTableTest, ToolBarHasItsButtonsInOrderWithTheirToolTips) {
    const std::vector<int> expected = {kDrawQuaternion,
                                       kJulia,
                                       kDrawSurfacePlot,
                                       0,
                                       kAbort,
                                       0,
                                       kParametersDialog,
                                       kColorsDialog,
                                       kSurfaceParameters,
                                       0,
                                       kPlusClipping,
                                       kMinusClipping,
                                       0,
                                       kPlusMagnification,
                                       kMinusMagnification,
                                       0,
                                       kAppAbout};
    std::vector<int> buttons;
    for (QAction* action : frame->toolBar()->actions())
        buttons.push_back(action->isSeparator() ? 0 : fw::actionCommand(action));
    EXPECT_EQ(expected, buttons);

    // Texts come from the menu table, so each button must also be a menu item; a null result stops
    // the test before it is dereferenced.
    for (int id : expected) {
        if (id == 0) continue;
        const Item* item = findItem(id);
        ASSERT_NE(nullptr, item) << id;
        SCOPED_TRACE(item->text);
        QAction* action = toolButton(id);
        EXPECT_EQ(toolTipPart(item->prompt), action->toolTip());
        // toolButton gives the QAction, while the status tip is checked on the widget the tool bar
        // made for it. The cast gives null if that widget is not a QToolButton.
        auto* button = qobject_cast<QToolButton*>(frame->toolBar()->widgetForAction(action));
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(statusPart(item->prompt), button->statusTip());
        EXPECT_EQ(QSize(16, 15), frame->toolBar()->iconSize());
    }
}

// Compares pointers, not texts: the tool bar and the menu must hold the very same QAction.
// Enabling or checking it then shows in both places with nothing to keep in step, and replacing
// one by a copy with equal properties would fail here.
TEST_F(CommandTableTest, EachButtonIsItsMenuItemSoBothShowOneState) {
    for (QAction* button : frame->toolBar()->actions()) {
        if (button->isSeparator()) continue;
        const int id = fw::actionCommand(button);
        SCOPED_TRACE(id);
        EXPECT_EQ(menuItem(id), button);
    }
}

TEST_F(CommandTableTest, AcceleratorTableBindsItsKeysUnderEitherMenu) {
    // Several of these commands, such as kFileOpen and the edit commands, are not in the document
    // menu at all, yet their keys must work while it is shown. A command may have two keys, as
    // kEditUndo does, so the table is keyed by the shortcut and not by the id.
    const std::pair<const char*, int> table[] = {
        {"Ctrl+N", kFileNew},    {"Ctrl+O", kFileOpen},        {"Ctrl+S", kFileSave},
        {"Ctrl+Z", kEditUndo},   {"Alt+Backspace", kEditUndo}, {"Ctrl+X", kEditCut},
        {"Shift+Del", kEditCut}, {"Ctrl+C", kEditCopy},        {"Ctrl+Ins", kEditCopy},
        {"Ctrl+V", kEditPaste},  {"Shift+Ins", kEditPaste},    {"F6", kNextPane},
        {"Shift+F6", kPrevPane},
    };
    // The keys belong to the main window itself, not to a menu that may be
    // out of the menu bar.
    std::map<QKeySequence, int> bound;
    // Collects every shortcut of every action added to the frame, including the second and later
    // ones of an action with several.
    for (QAction* action : frame->actions())
        for (const QKeySequence& keys : action->shortcuts())
            bound[keys] = fw::actionCommand(action);
    for (const auto& [keys, id] : table) {
        SCOPED_TRACE(keys);
        // Looking up a missing key with operator[] inserts it with id 0, which fails the
        // comparison. PortableText reads the names in their fixed English form, whatever the
        // user's language is.
        EXPECT_EQ(id, bound[QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText)]);
    }
    // By now each key of the table is in the map, inserted by the lookup if need be, so a size
    // above 13 means the frame binds a key that the table does not list.
    EXPECT_EQ(std::size(table), bound.size());
}

TEST_F(CommandTableTest, EveryFieldCommandIsAnItemAndEveryItemReachesAHandler) {
    // Every field command is an item of the menu...
    for (const ViewCommand& command : viewCommands()) {
        // The command must be present twice: in the expected table and in the real menu. A field
        // command added without a menu entry is caught here.
        SCOPED_TRACE(command.id);
        EXPECT_NE(nullptr, findItem(command.id));
        EXPECT_NE(nullptr, menuItem(command.id));
    }
    // ... and every item of the menu reaches a handler while a window is open.
    for (const Popup& popup : kDocumentMenu)
        for (const Item& item : popup.items) {
            if (item.id == 0 || item.id == kRecentFileFirst) continue;
            SCOPED_TRACE(item.text);
            // An enabled state is taken as the sign that a handler was found. Abort is exempt
            // because it is disabled whenever no calculation runs, even though it has its handler.
            EXPECT_TRUE(state(item.id).enabled() || item.id == kAbort);
        }
}

// ---- Check marks and enabled states ----

// Which items of menu 129 show a check mark for the view's fields, read
// from the update rules of the command table.
std::set<int> expectedChecks(const CVelmoraView& v) {
    // Both bars are expected to be checked whatever the view holds, so this set is right only
    // while a test leaves the tool bar and the status bar shown.
    std::set<int> checks = {kViewToolBar, kViewStatusBar};
    // One of these two is checked in every state: mode 0 means the surface plot, any other value
    // the quaternion.
    checks.insert(v.quaternionMode == 0 ? kDrawSurfacePlot : kDrawQuaternion);
    if (v.juliaMode) checks.insert(kJulia);
    const std::pair<int, int> pointSizes[] = {
        {4, kPointSize4}, {3, kPointSize3}, {2, kPointSize2}, {1, kPointSize1}};
    // Each group adds at most one check, and none for a value outside its list: a point size of 3
    // adds kPointSize3, a point size of 7 adds nothing.
    for (auto [size, id] : pointSizes)
        if (v.pointSize == size) checks.insert(id);
    if (v.surfaceWithQuaternion) checks.insert(kSurfaceWithQuaternion);
    if (v.highlightsOnTop) checks.insert(kHighlightsOnTop);
    // A null result means that no formula has this number, and the formula group then stays
    // without a check.
    if (const Formula* formula = formulaOf(v.formula)) checks.insert(formula->menuCommand);
    const int surfaces[] = {kSurfaceFlat, kSurfaceType1, kSurfaceType2, kSurfaceType3,
                            kSurfaceType4};
    // The range test guards the array index, since a parameter file can bring in values such as -1
    // or 9. The array must stay in the order of the surface numbers, so that type 3 picks
    // kSurfaceType3.
    if (v.surfaceType >= 0 && v.surfaceType < 5) checks.insert(surfaces[v.surfaceType]);
    const std::tuple<int, int, int> sizes[] = {
        {256, 256, kSize256x256}, {320, 240, kSize320x240}, {400, 300, kSize400x300},
        {640, 480, kSize640x480}, {800, 600, kSize800x600}, {1024, 768, kSize1024x768}};
    // Width and height must both match, so 321 by 240 checks no size.
    for (auto [w, h, id] : sizes)
        if (v.imageWidth == w && v.imageHeight == h) checks.insert(id);
    return checks;
}

// What a field command sets off: repaint draws the finished points again and leaves their number
// alone, while restart begins a new calculation.
enum class Effect { repaint, restart };

// One step of the field command test. The predicate sees the view right after the command and may
// rely on what earlier steps left behind.
struct FieldCase {
    int id;
    // What the view's fields hold afterwards.
    std::function<bool(const CVelmoraView&)> done;
    Effect effect;
};

TEST_F(CommandTableTest, FieldCommandsSetTheirFieldShowTheirCheckAndRestartOrRepaint) {
    // These helpers build the predicates for fields that take a number; pointSize(4) is true once
    // v.pointSize is 4. The number is captured by value because the predicate outlives the call
    // that makes it.
    const auto pointSize = [](int n) {
        return [n](const CVelmoraView& v) { return v.pointSize == n; };
    };
    const auto formula = [](int n) {
        return [n](const CVelmoraView& v) { return v.formula == n; };
    };
    const auto surface = [](int n) {
        return [n](const CVelmoraView& v) { return v.surfaceType == n; };
    };
    // The order matters, because each case starts from the state the one before left. A toggle
    // therefore appears twice, first going to 0 and then back to 1, and magnification goes from
    // 1.2 up to 1.4 and back. Plus Clipping lowers the value, from 2.2 to 2.0, and Minus Clipping
    // raises it again.
    const FieldCase cases[] = {
        {kPointSize1, pointSize(1), Effect::repaint},
        {kPointSize2, pointSize(2), Effect::repaint},
        {kPointSize3, pointSize(3), Effect::repaint},
        {kPointSize4, pointSize(4), Effect::repaint},
        {kSurfaceWithQuaternion, [](const CVelmoraView& v) { return v.surfaceWithQuaternion == 0; },
         Effect::repaint},
        {kSurfaceWithQuaternion, [](const CVelmoraView& v) { return v.surfaceWithQuaternion == 1; },
         Effect::repaint},
        {kHighlightsOnTop, [](const CVelmoraView& v) { return v.highlightsOnTop == 0; },
         Effect::restart},
        {kHighlightsOnTop, [](const CVelmoraView& v) { return v.highlightsOnTop == 1; },
         Effect::restart},
        {kFormulaSphere, formula(0), Effect::restart},
        {kFormulaCube, formula(2), Effect::restart},
        {kFormulaFourth, formula(3), Effect::restart},
        {kFormulaSquare, formula(1), Effect::restart},
        {kSurfaceFlat, surface(0), Effect::restart},
        {kSurfaceType1, surface(1), Effect::restart},
        {kSurfaceType2, surface(2), Effect::restart},
        {kSurfaceType3, surface(3), Effect::restart},
        {kSurfaceType4, surface(4), Effect::restart},
        {kPlusMagnification,
         [](const CVelmoraView& v) { return std::abs(v.magnification - 1.4) < 1e-12; },
         Effect::restart},
        {kMinusMagnification,
         [](const CVelmoraView& v) { return std::abs(v.magnification - 1.2) < 1e-12; },
         Effect::restart},
        {kPlusClipping, [](const CVelmoraView& v) { return v.clipping == 2.0f; }, Effect::restart},
        {kMinusClipping, [](const CVelmoraView& v) { return v.clipping == 2.2f; }, Effect::restart},
    };
    // From a finished cloud a restart shows as a new calculation.
    showFinishedCloud();
    // Only the repaint cases are compared with this count, and they all stand before the first
    // restart in the table. A repaint case placed after a restart would be measured against points
    // calculated with other settings.
    const int cloudPoints = view()->totalVertices;
    for (const FieldCase& c : cases) {
        // The lookup is dereferenced unchecked, so every id in the cases must also be in the menu
        // table.
        SCOPED_TRACE(findItem(c.id)->text);
        // Created before the command and anew for each case, so that only frames painted from here
        // on count.
        PaintCount paints(view());
        ASSERT_TRUE(command(c.id));
        EXPECT_TRUE(c.done(*view()));
        // Whole sets are compared, so a check mark left on the item chosen before fails as well as
        // one missing from the new item.
        EXPECT_EQ(expectedChecks(*view()), checkedItems());
        if (c.effect == Effect::restart) {
            // Read before any events run, when the restart is requested but still pending.
            // finishCalculation then lets it complete, so the next case begins with the view at
            // rest and a repaint could be told from a restart.
            EXPECT_EQ(1, view()->isCalculating);
            EXPECT_EQ(1, view()->restartPending);
            finishCalculation();
        } else {
            EXPECT_EQ(0, view()->isCalculating);
            EXPECT_EQ(cloudPoints, view()->totalVertices);
            EXPECT_TRUE(runUntil([&] { return paints.frames > 0; }));
        }
        EXPECT_EQ(1, view()->quaternionMode);
    }
}

TEST_F(CommandTableTest, CommandsWithoutUpdateHandlerAreEnabledAndNeverChecked) {
    // expectedChecks has no rule for any of these ids either, so a check mark on one of them would
    // also break the comparisons of whole sets.
    for (const int id : {kParametersDialog, kColorsDialog, kParameterStatus, kSetWindowPosition,
                         kSurfaceParameters, kLoadParameterFile, kSaveParameterFile,
                         kPlusMagnification, kMinusMagnification, kPlusClipping, kMinusClipping}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(state(id).enabled());
        EXPECT_FALSE(state(id).checked());
    }
}

TEST_F(CommandTableTest, AGroupShowsNoCheckForAValueNoItemHas) {
    // A parameter file takes any value, a size any the dialog allows.
    const QString params = tempPath("odd.vlm");
    // The three values end up in pointSize, formula and surfaceType, as the asserts after the load
    // confirm, and each lies outside what its menu group offers. The answer to the file prompt is
    // set before the command, because the fields are checked as soon as the command returns.
    writeFile(params, parameterFileWith({{38, "7"}, {32, "9"}, {34, "-1"}}));
    prompts->answerOpen(params);
    ASSERT_TRUE(command(kLoadParameterFile));
    ASSERT_EQ(7, view()->pointSize);
    ASSERT_EQ(9, view()->formula);
    ASSERT_EQ(-1, view()->surfaceType);
    // Written straight to the field, with no command to follow, so the check marks have to be
    // worked out from the view's present values. No size item has this width, whatever the height
    // is.
    view()->imageWidth = 321;
    const std::set<int> checked = checkedItems();
    for (const int id : {kPointSize1, kPointSize2, kPointSize3, kPointSize4, kFormulaSphere,
                         kFormulaSquare, kFormulaCube, kFormulaFourth, kSurfaceFlat, kSurfaceType1,
                         kSurfaceType2, kSurfaceType3, kSurfaceType4, kSize256x256, kSize320x240,
                         kSize400x300, kSize640x480, kSize800x600, kSize1024x768}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(checked.count(id));
        EXPECT_FALSE(state(id).checked());
        // The items stay enabled, so the user can still go from an unlisted value back to a listed
        // one.
        EXPECT_TRUE(state(id).enabled());
    }
    EXPECT_EQ(expectedChecks(*view()), checked);
}

TEST_F(CommandTableTest, JuliaWhenOnSwitchesOffAndRestartsWithoutADialog) {
    // Set directly, and before the cloud is calculated, so that the command meets a finished
    // picture with Julia mode on and takes the path that switches it off.
    view()->juliaMode = 1;
    showFinishedCloud();
    EXPECT_TRUE(state(kJulia).checked());
    ASSERT_TRUE(command(kJulia));
    EXPECT_EQ(0, view()->juliaMode);
    EXPECT_FALSE(state(kJulia).checked());
    EXPECT_EQ(1, view()->isCalculating);
    EXPECT_TRUE(prompts->messages().empty());
}

TEST_F(CommandTableTest, ButtonsShowTheStateOfTheirItems) {
    // A calculation that lasts until it is aborted, so that its buttons can
    // be seen.
    const ViewParameters kept = *view();
    // The view's parameters were copied above, since these settings would keep the later surface
    // plot from ever finishing too.
    setEndlessCalculation(*view());
    ASSERT_TRUE(command(kDrawQuaternion));
    // The buttons catch up with the view's state as events run, so their look is awaited rather
    // than read right after the command.
    ASSERT_TRUE(runUntil([&] {
        return toolButton(kDrawQuaternion)->isChecked() &&
               !toolButton(kDrawSurfacePlot)->isChecked() && toolButton(kAbort)->isEnabled();
    }));
    ASSERT_TRUE(command(kAbort));
    ASSERT_TRUE(runUntil([&] { return !view()->isCalculating; }));
    // Assigns through the base class, so only the parameters are put back and the rest of the view
    // keeps its present state. This waits until the aborted calculation has ended, so that no
    // running calculation has its parameters changed under it.
    static_cast<ViewParameters&>(*view()) = kept;
    ASSERT_TRUE(command(kDrawSurfacePlot));
    EXPECT_TRUE(runUntil([&] {
        return !toolButton(kDrawQuaternion)->isChecked() &&
               toolButton(kDrawSurfacePlot)->isChecked() && !toolButton(kAbort)->isEnabled() &&
               !toolButton(kJulia)->isChecked();
    }));
    // Buttons without update handler are never pressed.
    for (const int id : {kParametersDialog, kColorsDialog, kSurfaceParameters, kPlusClipping,
                         kMinusClipping, kPlusMagnification, kMinusMagnification, kAppAbout}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(toolButton(id)->isChecked());
        EXPECT_TRUE(toolButton(id)->isEnabled());
    }
}

// ---- Plus and Minus arithmetic ----

TEST_F(CommandTableTest, MagnificationStepsThroughZeroWithoutReachingIt) {
    // Six steps of 0.2 down from 1.2 would reach 0 exactly, but rounding in double leaves about
    // 5.55e-17. The exact comparison with 0 is deliberate, and the seventh step goes on to about
    // -0.2.
    for (int step = 0; step < 6; ++step) ASSERT_TRUE(command(kMinusMagnification));
    EXPECT_NE(0.0, view()->magnification);
    EXPECT_NEAR(5.55e-17, view()->magnification, 0.01e-17);
    ASSERT_TRUE(command(kMinusMagnification));
    EXPECT_NEAR(-0.2, view()->magnification, 1e-15);
}

TEST_F(CommandTableTest, ClippingStepsInDoubleAndStoresAFloat) {
    // The sum is formed in double and rounded once when stored, so an exact comparison with the
    // float literal holds: 2.2f less 0.2 is stored as 2.0f, and 2.2f plus 0.2 as 2.4f.
    ASSERT_TRUE(command(kPlusClipping));
    EXPECT_EQ(2.0f, view()->clipping);
    view()->clipping = 2.2f;
    ASSERT_TRUE(command(kMinusClipping));
    EXPECT_EQ(2.4f, view()->clipping);

    view()->clipping = 2.2f;
    // Eleven steps of 0.2 would take 2.2 to 0, but each result is rounded to float, and the errors
    // add up to about -1.46e-7. The value therefore passes just below zero without being zero.
    for (int step = 0; step < 11; ++step) ASSERT_TRUE(command(kPlusClipping));
    EXPECT_NE(0.0f, view()->clipping);
    EXPECT_NEAR(-1.46e-7, view()->clipping, 0.01e-7);
}

}  // namespace
}  // namespace velmora::testing
