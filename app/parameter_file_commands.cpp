#include "app/parameter_file_commands.h"

#include <QFileInfo>

#include <cstdio>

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
    const QString base = doc->bitmapPath.isEmpty() ? doc->GetTitle() : withoutLast(doc->bitmapPath, 4);
    return base + QStringLiteral(".vlm");
}

bool canOpenForReading(const QString& path) {
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

}  // namespace

void saveParameterFileCommand(CVelmoraView& view) {
    view.paramLine = proposedName(view).toStdString();
    const auto path = prompts().saveFileName(
        {QString(), kFilter, kExtension, QString::fromStdString(view.paramLine)});
    if (!path) return;
    view.paramLine = path->toStdString();
    if (const auto error = saveParameterFile(view.paramLine, view)) {
        tellOpenFailed(*path);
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
    if (const auto error = loadParameterFile(view.paramLine, view)) {
        prompts().messageBox(QString::fromStdString(*error));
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
