/*
 * Gives Qt a factory that picks out the toggle buttons of the frame's tool bar and describes each
 * through its own accessible object. That object stores no mode itself: it reads the button at
 * every query and turns requested actions into clicks.
 */
#include "framework/tool_button_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRegularExpression>
#include <QToolButton>

#include "framework/command_registry.h"
#include "framework/frame_tool_bar.h"

namespace velmora::fw {

namespace {

QString withoutMnemonic(QString text) {
    // Drops each ampersand not followed by another, then halves the pairs left: "&&&File" becomes
    // "&&File" and then "&File".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

class ToggleButtonAccessible final : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::PushButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Set regardless of the button's own checkable flag, which goes off together with the
        // mode.
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return withoutMnemonic(button()->text());
        if (kind == QAccessible::Description && button()->accessibleDescription().isEmpty())
            return button()->toolTip();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        if (!button()->isEnabled()) return {};
        return {pressAction(), toggleAction()};
    }

    void doAction(const QString& name) override {
        if (!button()->isEnabled()) return;
        // Both names lead to the same click, so the command runs as it does for the mouse; other
        // names are ignored.
        if (name == pressAction() || name == toggleAction()) button()->click();
    }

private:
    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* toggleButtonInterface(const QString& className, QObject* object) {
    // Null hands the object back to Qt, which goes on to its other factories and its built-in
    // interfaces.
    if (className != QLatin1String("QToolButton")) return nullptr;
    auto* button = qobject_cast<QToolButton*>(object);
    if (!button || !dynamic_cast<FrameToolBar*>(button->parentWidget())) return nullptr;
    if (!isToggleAction(button->defaultAction())) return nullptr;
    return new ToggleButtonAccessible(button);
}

}  // namespace

void installToolButtonAccessibility() {
    // The static's initializer runs on the first call only, so later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(toggleButtonInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace velmora::fw
