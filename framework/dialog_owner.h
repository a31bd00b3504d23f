// The window a new dialog belongs to: the dialog open now (a message box from
// inside a dialog), else the main window. An owned dialog opens centred on its
// owner, stays above it and has no buttons to minimize or maximize it.
#pragma once

class QWidget;

namespace velmora::fw {

// Null before the main window exists.
QWidget* dialogOwner();

}  // namespace velmora::fw
