// Calls an idle function whenever the application's event queue has run
// empty, the way a classic message loop does:
// - after events have been handled, the function is called with count 0;
// - while it returns true it is called again at once with count 1, 2, ...
//   as long as no event waits;
// - once it returns false it is not called again until an event has been
//   handled, so the process sleeps instead of spinning.
// Repaints do not count as events here. Nothing is called while a modal
// dialog, a popup menu or any nested event loop runs.
#pragma once

#include <QObject>
#include <functional>

namespace velmora::fw {

class IdleHook final : public QObject {
public:
    using Function = std::function<bool(long count)>;

    // Needs the application object; hooks into the main thread's event
    // dispatcher until destroyed.
    explicit IdleHook(Function function);
    ~IdleHook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onAboutToBlock();
    static bool suspended();
    static bool endsIdleWait(const QEvent* event);

    Function function_;
    long count_ = 0;
    bool idle_ = true;         // false: wait for the next event
    bool inFunction_ = false;  // events the function causes itself do not count
};

}  // namespace velmora::fw
