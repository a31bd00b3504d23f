// What an update handler decides about one command: whether it is enabled and
// whether its menu item shows a check mark (its tool-bar button shows pressed).
#pragma once

namespace velmora::fw {

class CommandState {
public:
    explicit CommandState(int id) : id_(id) {}

    int id() const { return id_; }

    void Enable(bool on = true) {
        enabled_ = on;
        enableSet_ = true;
    }
    // 0 removes the check mark, anything else shows it.
    void SetCheck(int check = 1) { check_ = check; }

    bool enabled() const { return enabled_; }
    bool checked() const { return check_ != 0; }
    // True once a handler has called Enable; until then the router decides
    // from whether anyone handles the command.
    bool enableSet() const { return enableSet_; }

private:
    int id_;
    bool enabled_ = true;
    bool enableSet_ = false;
    int check_ = 0;
};

}  // namespace velmora::fw
