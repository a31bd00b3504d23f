// The child window of the main frame's MDI area: it holds exactly one view.
// Its caption is the title of the view's document, followed by ":n" while
// the document has more than one window.
#pragma once

#include <QMdiSubWindow>

namespace velmora::fw {

class View;

class ChildFrame final : public QMdiSubWindow {
public:
    // Takes ownership of view.
    explicit ChildFrame(View* view);
    ~ChildFrame() override;

    View* view() const { return view_; }
    // Set once the window has agreed to close; it is deleted soon after.
    bool isClosing() const { return closing_; }

    // 0 while the document has this window only, else 1, 2, ...
    void setWindowNumber(int number);
    int windowNumber() const { return windowNumber_; }
    // Shows the document title (with the window number) as caption again.
    void updateCaption();

    // Closes the window without asking the document; for the document's own
    // closing.
    void closeWithoutAsking();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The main window's title names a maximized child window.
    static void updateMainTitle();
    // Ends the view's life in its document: OnDestroy, then the document
    // forgets the view (and closes itself after its last one).
    void detachView();

    View* view_;
    int windowNumber_ = 0;
    bool closing_ = false;
    bool askDocument_ = true;
    bool detached_ = false;
};

}  // namespace velmora::fw
