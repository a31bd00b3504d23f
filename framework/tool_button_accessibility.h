// What assistive tools hear of a tool-bar button whose command is a toggle.
// Qt calls a tool button a check box while its action is checkable and a
// push button otherwise; the framework makes an action checkable only while
// it shows a check mark (so that an unchecked menu item shows no empty check
// box), so such a button would change its kind as its mode goes on and off.
// It is a push button that can be checked, always: checked while pressed.
#pragma once

namespace velmora::fw {

// Makes Qt's accessibility ask here first for the buttons of the tool bar
// whose actions are toggles (see CommandRow::toggle); once per process.
void installToolButtonAccessibility();

}  // namespace velmora::fw
