// The viewer's command line: its own options, the file to open, and the
// standard Qt options, which are left for Qt (with their values) and never
// taken for the file.
#pragma once

#include <QString>
#include <QStringList>

#include "app/viewer_options.h"

namespace velmora {

struct ViewerCommandLine {
    using Action = ViewerAction;
    Action action = Action::run;
    QString file;        // the file to open; empty for a new document
    QString usageError;  // what was wrong, for Action::usageError
    QString display;     // the X display a -display option names
    QString platform;    // the Qt platform a -platform option names
};

// The arguments after the program name.
ViewerCommandLine parseViewerCommandLine(const QStringList& arguments);

// The usage, the options and the files it opens.
QString viewerHelpText();
// The two lines after a usage error: the usage, and where to read more.
QString viewerUsageHint();

// True for a file to load as a parameter file rather than open as a bitmap.
bool isParameterFileName(const QString& path);

}  // namespace velmora
