/*
 * Paints the tool-bar pictures in a 16 by 15 grid and builds the two program icons from two of the
 * same painters. Each painter sets its own pen and none restores the painter's state, so a caller
 * that goes on drawing must set pen and brush again.
 */
#include "ui/tool_bar_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {

const QColor kInk(32, 32, 48);

}  // namespace

void drawCloud(QPainter& p) {  // a ball of points
    p.setPen(QPen(QColor(200, 60, 140), 2));
    const QPoint points[] = {{8, 2},  {5, 3},   {11, 3}, {3, 6}, {13, 6}, {2, 9},  {14, 9},
                             {4, 12}, {12, 12}, {8, 13}, {7, 7}, {9, 9},  {6, 10}, {10, 5}};
    // A point is as large as the pen is wide, so the width of 2 is what makes the dots visible.
    for (QPoint point : points) p.drawPoint(point);
}

void drawJulia(QPainter& p) {  // a fixed constant: c marked on a spiral
    p.setPen(QPen(kInk, 1.2));
    QPainterPath spiral;
    spiral.moveTo(8, 7);
    // Three curves joined end to end wind outwards from (8, 7) through (8, 11) and (8, 3) to (9,
    // 14).
    spiral.cubicTo(12, 5, 12, 11, 8, 11);
    spiral.cubicTo(3, 11, 3, 4, 8, 3);
    spiral.cubicTo(14, 2, 15, 12, 9, 14);
    p.drawPath(spiral);
    p.setPen(QPen(QColor(200, 40, 40), 3));
    // Drawn after the spiral, so the dot lies on top of its starting point.
    p.drawPoint(8, 7);
}

void drawSurface(QPainter& p) {  // a lit hill over a grid
    p.setPen(QPen(kInk, 1));
    QPainterPath hill;
    hill.moveTo(1, 12);
    hill.cubicTo(5, 11, 6, 2, 9, 3);
    hill.cubicTo(12, 4, 12, 10, 15, 9);
    p.fillPath(hill, QColor(230, 150, 190));
    p.drawPath(hill);
    p.drawLine(1, 13, 15, 13);
}

void drawAbort(QPainter& p) {  // stop
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(3, 3, 10, 10);
}

void drawCoordinates(QPainter& p) {  // axes
    p.setPen(QPen(kInk, 1));
    p.drawLine(3, 13, 3, 2);
    p.drawLine(3, 13, 14, 13);
    p.drawLine(3, 13, 10, 6);
    // These two strokes meet at (3, 2) and form the arrowhead of the upright axis.
    p.drawLine(1, 4, 3, 2);
    p.drawLine(5, 4, 3, 2);
}

void drawColors(QPainter& p) {  // three lights, red, green and blue
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(1, 1, 8, 8);
    p.setBrush(QColor(40, 180, 40));
    p.drawEllipse(7, 1, 8, 8);
    p.setBrush(QColor(40, 80, 220));
    // Drawn last, so blue covers the other two circles where they overlap.
    p.drawEllipse(4, 6, 8, 8);
}

void drawSurfaceParameters(QPainter& p) {  // sliders
    p.setPen(QPen(kInk, 1));
    for (int y : {3, 7, 11}) p.drawLine(2, y, 14, y);
    p.setBrush(QColor(230, 150, 190));
    // Each knob is 4 high and starts 2 above its line, so it is centred there: 1 to 5 around the
    // line at 3. The knobs follow the lines to cover them.
    p.drawRect(4, 1, 3, 4);
    p.drawRect(10, 5, 3, 4);
    p.drawRect(6, 9, 3, 4);
}

namespace {

void drawFrame(QPainter& p, int inset) {
    p.setPen(QPen(kInk, 1, Qt::DashLine));
    // A pen of width 1 makes the outline one pixel larger than the given size, hence 15 and 14 for
    // a 16 by 15 button. An inset of 3 gives 9 by 8 at (3, 3).
    p.drawRect(inset, inset, 15 - 2 * inset, 14 - 2 * inset);
}

}  // namespace

namespace {

void drawSign(QPainter& p, bool plus) {
    p.setPen(QPen(QColor(200, 40, 40), 2));
    p.drawLine(5, 7, 11, 7);
    if (plus) p.drawLine(8, 4, 8, 10);
}

}  // namespace

void drawPlusClipping(QPainter& p) {  // a smaller volume: the picture grows
    drawFrame(p, 3);
    drawSign(p, true);
}

void drawMinusClipping(QPainter& p) {
    drawFrame(p, 0);
    drawSign(p, false);
}

namespace {

void drawLens(QPainter& p, bool plus) {
    p.setPen(QPen(kInk, 1.5));
    p.drawEllipse(1, 1, 10, 10);
    p.drawLine(10, 10, 14, 14);
    p.setPen(QPen(QColor(200, 40, 40), 1.5));
    // The bar is centred on (6, 6), the middle of the lens circle; the upright stroke turns it
    // into a plus.
    p.drawLine(4, 6, 8, 6);
    if (plus) p.drawLine(6, 4, 6, 8);
}

}  // namespace

void drawPlusMagnification(QPainter& p) { drawLens(p, true); }
void drawMinusMagnification(QPainter& p) { drawLens(p, false); }

void drawAbout(QPainter& p) {
    p.setPen(QPen(QColor(30, 60, 160), 1));
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, QStringLiteral("?"));
}

namespace {

QIcon paintedIcon(fw::PicturePainter paint, QColor background) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would show in the corners outside the rounded
    // background.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(background);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(0, 0, 32, 32, 6, 6);
    p.scale(2.0, 2.0);
    // Comes after the scaling, so 0.5 means one pixel: the picture becomes 32 by 30 and is centred
    // in the 32 rows.
    p.translate(0, 0.5);
    paint(p);
    // QPixmap needs a running QGuiApplication, so the icons can be made only once it exists.
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

QIcon applicationIcon() { return paintedIcon(drawCloud, QColor(250, 235, 245)); }

QIcon documentIcon() { return paintedIcon(drawSurface, QColor(240, 240, 250)); }

}  // namespace velmora
