/*
 * Keeps the paths in order of use and moves them to and from numbered settings values, counted
 * from 1 while the entries count from 0.
 */
#include "framework/recent_file_list.h"

#include <QSettings>
#include <utility>

namespace velmora::fw {

// A negative capacity becomes 0, which makes add() ignore every path.
RecentFileList::RecentFileList(int capacity, QString section, QString entryPrefix)
    : capacity_(capacity < 0 ? 0 : capacity),
      section_(std::move(section)),
      entryPrefix_(std::move(entryPrefix)) {}

void RecentFileList::add(const QString& path) {
    if (path.isEmpty() || capacity_ == 0) return;
    // Adding C to A, B, C gives C, A, B, so a repeated path pushes nothing out.
    entries_.removeAll(path);
    entries_.prepend(path);
    while (entries_.size() > capacity_) entries_.removeLast();
}

void RecentFileList::remove(int index) {
    if (index >= 0 && index < entries_.size()) entries_.removeAt(index);
}

QString RecentFileList::menuText(int index) const {
    if (index < 0 || index >= entries_.size()) return {};
    QString path = entries_[index];
    // Doubled before the shortcut's own "&" is put in front: "/a&b" at index 0 becomes "&1 /a&&b".
    path.replace(u'&', QStringLiteral("&&"));
    return u'&' + QString::number(index + 1) + u' ' + path;
}

void RecentFileList::load(QSettings& settings) {
    entries_.clear();
    settings.beginGroup(section_);
    for (int i = 1; i <= capacity_; ++i) {
        const QString path = settings.value(entryPrefix_ + QString::number(i)).toString();
        if (!path.isEmpty() && !entries_.contains(path)) entries_.append(path);
    }
    settings.endGroup();
}

void RecentFileList::save(QSettings& settings) const {
    // Clears the section first, or values of a longer list saved earlier would remain behind the
    // new ones.
    settings.remove(section_);
    settings.beginGroup(section_);
    for (int i = 0; i < entries_.size(); ++i)
        settings.setValue(entryPrefix_ + QString::number(i + 1), entries_[i]);
    settings.endGroup();
    settings.sync();
}

}  // namespace velmora::fw
