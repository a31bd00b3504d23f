// Prompts for tests: every message and file request is recorded, and the
// file dialogs answer from queues filled beforehand (an empty queue answers
// as if the user had cancelled).
#pragma once

#include <deque>
#include <vector>

#include "framework/prompts.h"

namespace velmora::fw {

class ScriptedPrompts final : public Prompts {
public:
    struct Message {
        QString text;
        MessageIcon icon;
    };

    void messageBox(const QString& text, MessageIcon icon) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;

    // nullopt answers "Cancel".
    void answerOpen(std::optional<QString> path) { openAnswers_.push_back(std::move(path)); }
    void answerSave(std::optional<QString> path) { saveAnswers_.push_back(std::move(path)); }

    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<FileDialogRequest>& openRequests() const { return openRequests_; }
    const std::vector<FileDialogRequest>& saveRequests() const { return saveRequests_; }

private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers);

    std::vector<Message> messages_;
    std::vector<FileDialogRequest> openRequests_;
    std::vector<FileDialogRequest> saveRequests_;
    std::deque<std::optional<QString>> openAnswers_;
    std::deque<std::optional<QString>> saveAnswers_;
};

}  // namespace velmora::fw
