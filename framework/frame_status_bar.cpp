#include "framework/frame_status_bar.h"

#include <QLabel>

namespace velmora::fw {

FrameStatusBar::FrameStatusBar(const StatusTexts& texts, QWidget* parent)
    : QStatusBar(parent), texts_(texts), ready_(new QLabel(texts.ready, this)) {
    // A prompt hides the normal widgets while it shows, so "Ready" comes back
    // by itself when the prompt is cleared.
    addWidget(ready_, 1);
    lockPanes_ = {makeLockPane(texts.capsLock), makeLockPane(texts.numLock),
                  makeLockPane(texts.scrollLock)};
    for (QLabel* pane : lockPanes_) addPermanentWidget(pane);
}

QString FrameStatusBar::messageText() const {
    const QString message = currentMessage();
    return message.isEmpty() ? ready_->text() : message;
}

QString FrameStatusBar::lockPaneText(int pane) const {
    return pane >= 0 && pane < static_cast<int>(lockPanes_.size()) ? lockPanes_[pane]->text()
                                                                   : QString();
}

void FrameStatusBar::showLockStates(const LockStates& states) {
    lockPanes_[0]->setText(states.caps ? texts_.capsLock : QString());
    lockPanes_[1]->setText(states.num ? texts_.numLock : QString());
    lockPanes_[2]->setText(states.scroll ? texts_.scrollLock : QString());
}

void FrameStatusBar::addBeforeKeyPanes(QWidget* widget) {
    // Right after "Ready", the message pane's one widget.
    insertPermanentWidget(1, widget);
}

QLabel* FrameStatusBar::makeLockPane(const QString& text) {
    auto* pane = new QLabel(this);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setAlignment(Qt::AlignCenter);
    // The pane keeps the width of its text while the text is hidden.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 8);
    return pane;
}

}  // namespace velmora::fw
