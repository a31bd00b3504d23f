/*
 * Records each request before taking the next prepared answer, so requests that end as cancelled
 * are recorded too.
 */
#include "framework/scripted_prompts.h"

namespace velmora::fw {

void ScriptedPrompts::messageBox(const QString& text, MessageIcon icon) {
    messages_.push_back({text, icon});
}

std::optional<QString> ScriptedPrompts::openFileName(const FileDialogRequest& request) {
    openRequests_.push_back(request);
    return next(openAnswers_);
}

std::optional<QString> ScriptedPrompts::saveFileName(const FileDialogRequest& request) {
    saveRequests_.push_back(request);
    return next(saveAnswers_);
}

std::optional<QString> ScriptedPrompts::next(std::deque<std::optional<QString>>& answers) {
    // A queued nullopt is used up like any other answer; an empty queue stays as it is.
    if (answers.empty() || !answers.front()) {
        if (!answers.empty()) answers.pop_front();
        return std::nullopt;
    }
    // Copied before pop_front() destroys the element.
    const QString answer = *answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace velmora::fw
