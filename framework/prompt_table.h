// Looks up the prompt of a command and splits it into its status-bar part and
// its tool-tip part.
#pragma once

#include <QString>
#include <map>
#include <span>

namespace velmora::fw {

// "status part\ntool tip part": the status bar shows the part before "\n"
// while the item is highlighted or the button is under the pointer; a
// button's tool tip is the part after it.
struct CommandPrompt {
    int id;
    const char* text;
};

class PromptTable {
public:
    PromptTable() = default;
    explicit PromptTable(std::span<const CommandPrompt> prompts);

    // The text before the first "\n" (all of it when there is none); empty
    // for a command without prompt. Entries of the recent-file list without a
    // prompt of their own share the list's.
    QString statusText(int id) const;
    // The text after the first "\n"; empty when there is none.
    QString toolTip(int id) const;

private:
    const QString* find(int id) const;

    std::map<int, QString> prompts_;
};

}  // namespace velmora::fw
