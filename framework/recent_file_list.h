// The list of recently used files: most recent first, each path once, at
// most a fixed number of entries. It lives in the settings store under one
// section with one value per entry, named "File1", "File2" and so on.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace velmora::fw {

class RecentFileList {
public:
    explicit RecentFileList(int capacity = 4, QString section = QStringLiteral("Recent File List"),
                            QString entryPrefix = QStringLiteral("File"));

    // Puts path in front; an equal entry further down is removed, and the
    // last entry drops out when the list is over capacity.
    void add(const QString& path);
    void remove(int index);
    void clear() { entries_.clear(); }

    const QStringList& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    int capacity() const { return capacity_; }
    // The menu text of entry index: "&1 " and the path, with any "&" doubled
    // so that it shows as itself.
    QString menuText(int index) const;

    // Replaces the entries by those stored; empty values are skipped.
    void load(QSettings& settings);
    // Replaces the stored section by the entries.
    void save(QSettings& settings) const;

private:
    int capacity_;
    QString section_;
    QString entryPrefix_;
    QStringList entries_;
};

}  // namespace velmora::fw
