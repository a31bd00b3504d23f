/*
 * Keeps the prompts by command id and cuts them at the first newline on each request.
 */
#include "framework/prompt_table.h"

#include "framework/standard_commands.h"

namespace velmora::fw {

PromptTable::PromptTable(std::span<const CommandPrompt> prompts) {
    // When an id occurs twice, the later entry wins.
    for (const CommandPrompt& p : prompts)
        prompts_.insert_or_assign(p.id, QString::fromUtf8(p.text));
}

QString PromptTable::statusText(int id) const {
    const QString* text = find(id);
    if (!text) return {};
    const qsizetype newline = text->indexOf(u'\n');
    return newline < 0 ? *text : text->left(newline);
}

QString PromptTable::toolTip(int id) const {
    const QString* text = find(id);
    if (!text) return {};
    const qsizetype newline = text->indexOf(u'\n');
    // For "Opens a file\nOpen" this gives "Open".
    return newline < 0 ? QString() : text->mid(newline + 1);
}

const QString* PromptTable::find(int id) const {
    if (auto it = prompts_.find(id); it != prompts_.end()) return &it->second;
    // The first id is left out of the range, so the lookup cannot call itself endlessly when that
    // id has no prompt.
    if (id > cmd::kRecentFileFirst && id <= cmd::kRecentFileLast)
        return find(cmd::kRecentFileFirst);
    return nullptr;
}

}  // namespace velmora::fw
