// The pictures of the tool-bar buttons and the program's icons, drawn by the
// program itself: each button's picture says what its command does. Each
// painter draws one 16 by 15 pixel button at the origin.
#pragma once

#include <QIcon>
#include <QSize>

#include "framework/command_registry.h"

class QPainter;

namespace velmora {

inline constexpr QSize kToolBarButtonSize{16, 15};

void drawCloud(QPainter& p);              // Draw3D Quaternion: a ball of points
void drawJulia(QPainter& p);              // Julia: c marked on a spiral
void drawSurface(QPainter& p);            // Draw 3D Surface Plot: a hill over a grid
void drawAbort(QPainter& p);              // Abort: stop
void drawCoordinates(QPainter& p);        // Parameters Dialog: axes
void drawColors(QPainter& p);             // Colors Dialog: three lights
void drawSurfaceParameters(QPainter& p);  // Surface Parameters: sliders
void drawPlusClipping(QPainter& p);
void drawMinusClipping(QPainter& p);
void drawPlusMagnification(QPainter& p);
void drawMinusMagnification(QPainter& p);
void drawAbout(QPainter& p);

// Icon 128 (the main window) and 129 (the child windows).
QIcon applicationIcon();
QIcon documentIcon();

}  // namespace velmora
