/*
 * Fills the fields by position, so the order of the pointer table is the text's format.
 */
#include "framework/doc_template_strings.h"

#include <QStringList>
#include <array>

namespace velmora::fw {

DocTemplateStrings DocTemplateStrings::parse(const QString& text) {
    DocTemplateStrings s;
    const std::array<QString*, 7> fields = {&s.windowTitle, &s.docName,   &s.fileNewName,
                                            &s.filterName,  &s.filterExt, &s.fileTypeId,
                                            &s.fileTypeName};
    const QStringList parts = text.split(u'\n');
    // Stops at the shorter list: "\nVelmor" leaves windowTitle empty, sets docName and touches
    // nothing else.
    for (std::size_t i = 0; i < fields.size() && i < static_cast<std::size_t>(parts.size()); ++i)
        *fields[i] = parts[static_cast<qsizetype>(i)];
    return s;
}

}  // namespace velmora::fw
