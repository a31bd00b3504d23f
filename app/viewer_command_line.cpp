/*
 * Sorts the arguments after the program name, in one pass from left to right, into a file, an own
 * option, a Qt option or a usage error. Own options are looked up before Qt's, so an own option
 * wins where both know a name. Qt options leave no trace in the result except the values of
 * display and platform. The pass ends at the first usage error, but help or version does not end
 * it.
 */
#include "app/viewer_command_line.h"

#include <QDir>
#include <string>

namespace velmora {

namespace {

struct QtOption {
    const char* name;  // without its leading dash
    // When true, an argument without "=" also uses up the one after it; a wrong entry would
    // swallow the file or take the value for it.
    bool takesValue;
};

// The options Qt's application objects and the X11 platform read.
constexpr QtOption kQtOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"session", true},       {"display", true},
    {"geometry", true},      {"title", true},
    {"icon", true},          {"name", true},
    {"style", true},         {"stylesheet", true},
    {"reverse", false},      {"widgetcount", false},
    {"nograb", false},       {"dograb", false},
    {"sync", false},
};

const QtOption* findQtOption(const QString& name) {
    for (const QtOption& option : kQtOptions)
        if (name == QLatin1String(option.name)) return &option;
    return nullptr;
}

// An option's name without its one or two leading dashes and any "=value".
QString optionName(const QString& argument) {
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    // Without "=" indexOf gives -1, and left(-1) keeps the whole string: "--style=x" and "-style"
    // both give "style".
    return name.left(name.indexOf(u'='));
}

// Used for one run: result_ is not reset, and the argument list is held by reference, so it must
// outlive the parser.
class Parser {
public:
    explicit Parser(const QStringList& arguments) : arguments_(arguments) {}

    ViewerCommandLine run() {
        bool onlyFiles = false;
        // The header has no increment because takeQtValue also moves next_ past a value.
        for (next_ = 0; next_ < arguments_.size() && result_.action != Action::usageError;) {
            const QString argument = arguments_[next_++];
            // A lone "-" counts as a file name, and after "--" every argument does, a second "--"
            // included.
            if (onlyFiles || argument == QStringLiteral("-") || !argument.startsWith(u'-'))
                takeFile(argument, onlyFiles);
            else if (argument == QStringLiteral("--"))
                onlyFiles = true;
            else
                takeOption(argument);
        }
        return result_;
    }

private:
    using Action = ViewerCommandLine::Action;

    void takeOption(const QString& argument) {
        // The whole argument is compared, so "--help=x" and "-help" miss this table, are no Qt
        // options either, and end as unknown options.
        if (const ViewerOptionRow* row = findViewerOption(argument.toStdString())) {
            answer(row->action);
        } else if (const QtOption* option = findQtOption(optionName(argument))) {
            if (option->takesValue) takeQtValue(argument);
        } else {
            fail(QStringLiteral("unknown option '%1'").arg(argument));
        }
    }

    // The value follows "=" or is the next argument; -display and -platform
    // are kept, for the check whether a window can be opened.
    void takeQtValue(const QString& argument) {
        QString value;
        // Only the first "=" splits: "-title=a=b" has the value "a=b", and "-title=" an empty one.
        if (const int equals = argument.indexOf(u'='); equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (next_ < arguments_.size()) {
            // Taken even if it starts with a dash, so a following "--help" becomes the value and
            // is not answered.
            value = arguments_[next_++];
        } else {
            return fail(QStringLiteral("option '%1' needs a value").arg(argument));
        }
        const QString name = optionName(argument);
        // A repeated option overwrites the earlier value, so the last one counts.
        if (name == QStringLiteral("display")) result_.display = value;
        if (name == QStringLiteral("platform")) result_.platform = value;
    }

    void takeFile(const QString& argument, bool afterDashes) {
        if (!result_.file.isEmpty())
            return fail(QStringLiteral("only one file can be given, not both '%1' and '%2'")
                            .arg(result_.file, argument));
        // A name that looks like an option is given as a path, so that
        // nothing later takes it for one.
        result_.file = afterDashes && argument.startsWith(u'-')
                           ? QDir::current().absoluteFilePath(argument)
                           : argument;
    }

    // The first of --help and --version wins; a usage error before it stands.
    void answer(Action action) {
        if (result_.action == Action::run) result_.action = action;
    }

    // Replaces a help or version already found, so "--help --bogus" is a usage error; fields
    // filled earlier keep their values.
    void fail(const QString& message) {
        result_.action = Action::usageError;
        result_.usageError = message;
    }

    const QStringList& arguments_;
    qsizetype next_ = 0;
    ViewerCommandLine result_;
};

}  // namespace

ViewerCommandLine parseViewerCommandLine(const QStringList& arguments) {
    return Parser(arguments).run();
}

// The option lines come from the option table; the text around them is fixed and has to be kept in
// step by hand.
QString viewerHelpText() {
    const std::string intro =
        "Usage: velmora [options] [FILE]\n"
        "A viewer for three-dimensional quaternion fractals.\n"
        "FILE, when given, is opened in the first window: a parameter file (.vlm) is loaded\n"
        "as Load Parameter File loads it; any other file is the bitmap the picture is saved to.\n"
        "\n";
    const std::string end =
        "Qt's standard options (-style, -display, -platform, ...) are passed to Qt.\n"
        "\n"
        "Exit status: 0 on success, 1 when no window can be opened, 2 for a usage error.\n";
    return QString::fromStdString(intro + viewerOptionHelpLines() + end);
}

QString viewerUsageHint() {
    return QStringLiteral(
        "Usage: velmora [options] [FILE]\nTry 'velmora --help' for more information.\n");
}

// Looks at the name alone: "A.VLM" passes, "a.vlm.bmp" does not.
bool isParameterFileName(const QString& path) {
    return path.endsWith(QStringLiteral(".vlm"), Qt::CaseInsensitive);
}

}  // namespace velmora
