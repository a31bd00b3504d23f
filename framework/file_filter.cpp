/*
 * Converts by plain splitting at "|" without any escaping, so neither a display text nor a pattern
 * may contain that character.
 */
#include "framework/file_filter.h"

namespace velmora::fw {

namespace {

QString dialogPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        if (pattern.isEmpty()) continue;
        out << (pattern == u"*.*" ? QStringLiteral("*") : pattern);
    }
    return out.join(u' ');
}

}  // namespace

QStringList dialogFilters(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // The closing "||" leaves an empty pair: "A|*.a||" splits into "A", "*.a", "" and "", and the
    // pair at i = 2 is dropped by the test below.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts[i];
        const QString patterns = dialogPatterns(parts[i + 1]);
        if (text.isEmpty() || patterns.isEmpty()) continue;
        filters << text + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

QString filterDisplayText(const QString& dialogFilter) {
    // Searches from the end because the display text may hold " (" itself: "BMP Files (*.bmp)
    // (*.bmp)" gives "BMP Files (*.bmp)".
    const qsizetype open = dialogFilter.lastIndexOf(QStringLiteral(" ("));
    return open < 0 ? dialogFilter : dialogFilter.left(open);
}

QString documentFilterPair(const QString& filterName, const QString& extension) {
    if (filterName.isEmpty()) return {};
    QString pattern = QStringLiteral("*.*");
    // "bmp" and ".bmp" both give "*.bmp"; an empty extension keeps "*.*".
    if (!extension.isEmpty())
        pattern = extension.startsWith(u'.') ? u'*' + extension : "*." + extension;
    return filterName + u'|' + pattern + u'|';
}

QString allFilesFilterPair() { return QStringLiteral("All Files (*.*)|*.*|"); }

}  // namespace velmora::fw
