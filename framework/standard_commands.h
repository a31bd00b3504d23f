// Numbers of the commands the framework itself knows: the document, window,
// bar and quit commands, and the edit and pane commands that a program may
// bind to keys without handling them. A program's own commands use other
// numbers.
#pragma once

namespace velmora::fw::cmd {

inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileClose = 57602;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;

// The recent-file list: the menu placeholder and every entry use this range,
// entry i (from 0) being RecentFileFirst + i.
inline constexpr int RecentFileFirst = 57616;
inline constexpr int RecentFileLast = 57631;

inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditUndo = 57643;

inline constexpr int WindowNew = 57648;
inline constexpr int WindowArrange = 57649;
inline constexpr int WindowCascade = 57650;
inline constexpr int WindowTile = 57651;

inline constexpr int AppAbout = 57664;
inline constexpr int AppExit = 57665;

inline constexpr int NextPane = 57680;
inline constexpr int PrevPane = 57681;

inline constexpr int ViewToolBar = 59392;
inline constexpr int ViewStatusBar = 59393;

}  // namespace velmora::fw::cmd
