// Numbers of the commands the framework itself knows: the document, window,
// bar and quit commands, and the edit and pane commands that a program may
// bind to keys without handling them. A program's own commands use other
// numbers in the same namespace.
#pragma once

namespace velmora::cmd {

inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;

// The recent-file list: the menu placeholder and every entry use this range,
// entry i (from 0) being kRecentFileFirst + i.
inline constexpr int kRecentFileFirst = 57616;
inline constexpr int kRecentFileLast = 57631;

inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;

inline constexpr int kWindowNew = 57648;
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;

inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;

inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;

inline constexpr int kViewToolBar = 59392;
inline constexpr int kViewStatusBar = 59393;

}  // namespace velmora::cmd
