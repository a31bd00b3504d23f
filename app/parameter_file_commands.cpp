#include "app/parameter_file_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "app/velmora_doc.h"
#include "app/velmora_view.h"
#include "framework/application.h"
#include "framework/prompts.h"
#include "params/parameter_file.h"

namespace velmora {

namespace {

const QString kFilter = QStringLiteral("Fractal Parameters (*.vlm)|*.vlm|All Files (*.*)|*.*||");
const QString kExtension = QStringLiteral("vlm");

fw::Prompts& prompts() { return fw::Application::instance()->prompts(); }

void tellOpenFailed(const QString& path) {
    prompts().messageBox(QStringLiteral("Error, Opening File:") + path);
}

// The text without its last count characters; a shorter text stays whole.
QString withoutLast(const QString& text, int count) {
    return text.size() >= count ? text.left(text.size() - count) : text;
}

// The name a save proposes: the bitmap's with ".vlm" for ".bmp", or the
// document's title.
QString proposedName(const CVelmoraView& view) {
    const CVelmoraDoc* doc = view.document();
    const QString base =
        doc->bitmapPath.isEmpty() ? doc->GetTitle() : withoutLast(doc->bitmapPath, 4);
    return base + QStringLiteral(".vlm");
}

// The open never waits: a FIFO is refused afterwards, when it is read.
bool canOpenForReading(const QString& path) {
    const int fd =
        ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// An open that failed gives "Error, Opening File:"; a device error while
// writing the framework's message for its cause, naming the file.
void tellSaveFailed(const QString& path, const FileError& error) {
    if (error.stage == FileStage::open) return tellOpenFailed(path);
    if (error.code == ENOSPC || error.code == EDQUOT)
        return prompts().messageBox(QStringLiteral("Disk full while accessing %1.").arg(path));
    prompts().messageBox(QString::fromStdString(error.message()));
}

}  // namespace

void saveParameterFileCommand(CVelmoraView& view) {
    view.paramLine = proposedName(view).toStdString();
    const auto path = prompts().saveFileName(
        {QString(), kFilter, kExtension, QString::fromStdString(view.paramLine)});
    if (!path) return;
    view.paramLine = path->toStdString();
    if (const FileStatus saved = saveParameterFile(view.paramLine, view); !saved) {
        tellSaveFailed(*path, saved.error());
        return;
    }
    // A name of fewer than four characters keeps all of them.
    const QString title = withoutLast(QFileInfo(*path).fileName(), 4);
    view.paramLine = title.toStdString();
    view.document()->SetTitle(title);
}

bool loadParameterFileCommand(CVelmoraView& view) {
    const auto path = prompts().openFileName(
        {QString(), kFilter, kExtension, QString::fromStdString(view.paramLine)});
    if (!path) return false;
    return loadParameterFileNamed(view, *path);
}

bool loadParameterFileNamed(CVelmoraView& view, const QString& path) {
    view.paramLine = path.toStdString();
    if (!canOpenForReading(path)) {
        tellOpenFailed(path);
        return false;
    }
    if (const Status loaded = loadParameterFile(view.paramLine, view); !loaded) {
        prompts().messageBox(QString::fromStdString(loaded.error()));
        return false;
    }
    const QString bitmap = withoutLast(path, 3) + QStringLiteral("bmp");
    view.paramLine = bitmap.toStdString();
    CVelmoraDoc* doc = view.document();
    doc->bitmapPath = bitmap;
    doc->SetTitle(bitmap);
    doc->SetPathName(bitmap, true);
    return true;
}

}  // namespace velmora
