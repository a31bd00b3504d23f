// Whether the viewer can open a window at all. Qt ends a program that cannot
// reach its display with an abort and a page of messages; the viewer asks
// first and says in one line what is missing.
#pragma once

#include <QString>

namespace velmora {

struct ViewerCommandLine;

// Empty when a window can be opened (or the platform is not X11, which Qt
// itself checks); otherwise the reason, one line.
QString displayProblem(const ViewerCommandLine& commandLine);

}  // namespace velmora
