// Icons and type names for the file dialogs' lists, decided by a file's name
// alone. Qt's own provider reads the first bytes of every file it lists to
// tell its type, and a file such as /proc/kmsg never answers, which would
// leave the dialog waiting for good.
#pragma once

#include <QFileIconProvider>

namespace velmora::fw {

class NameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

}  // namespace velmora::fw
