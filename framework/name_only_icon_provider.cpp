/*
 * Takes the icon and type text of a file from the MIME type its extension suggests, while folders
 * and roots go to QFileIconProvider.
 */
#include "framework/name_only_icon_provider.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace velmora::fw {

namespace {

// Anything but a folder is named by its extension; the file is never opened.
bool judgedByName(const QFileInfo& info) { return !info.isDir() && !info.isRoot(); }

QMimeType typeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

}  // namespace

// Overriding one icon() hides the other overload, so this one is needed for the fallback call
// below.
QIcon NameOnlyIconProvider::icon(IconType type) const { return QFileIconProvider::icon(type); }

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (!judgedByName(info)) return QFileIconProvider::icon(info);
    const QMimeType mime = typeByName(info);
    // Tries the type's own theme icon, then its generic one, then the plain file icon.
    return QIcon::fromTheme(mime.iconName(),
                            QIcon::fromTheme(mime.genericIconName(), icon(IconType::File)));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (!judgedByName(info)) return QFileIconProvider::type(info);
    const QMimeType mime = typeByName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

}  // namespace velmora::fw
