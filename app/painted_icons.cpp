/*
 * Draws the program's icons with QPainter, so no image files are shipped. The toolbar icons go
 * through icon_from, which paints into a transparent, antialiased 64×64 pixmap; every paint
 * function works in that 64-unit square. window_icon_image builds the window icon size by size.
 * From 32 pixels up it scales the 64-unit ball; smaller sizes use a drawing laid out in their own
 * pixels. window_icon gathers one pixmap per entry of kWindowIconSizes into a single QIcon.
 */
#include "app/painted_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace trevanto {
namespace {

// The square every paint function draws in. window_icon_image scales it by size / kSize, for
// example 0.5 at 32 pixels and 4 at 256.
constexpr int kSize = 64;

// A lottery ball with a number on it.
void paint_ball(QPainter& painter, const QRectF& area, const QColor& colour, const QString& text) {
  // The highlight sits 35% across and 30% down, with a radius of 0.75 of the width, so the ball is
  // light at the upper left and dark toward its rim. For the window ball (60 wide at 2,2) the
  // centre is (23, 20) and the radius is 45.
  QRadialGradient shine(area.topLeft() + QPointF(area.width() * 0.35, area.height() * 0.3),
                        area.width() * 0.75);
  shine.setColorAt(0, colour.lighter(170));
  shine.setColorAt(1, colour.darker(130));
  painter.setPen(QPen(colour.darker(180), 2));
  painter.setBrush(shine);
  painter.drawEllipse(area);
  // The face is inset by 22% on each side, which leaves 56% of the ball: 33.6 units for the
  // 60-unit window ball.
  const QRectF face = area.adjusted(area.width() * 0.22, area.height() * 0.22, -area.width() * 0.22,
                                    -area.height() * 0.22);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(face);
  QFont font("Sans");
  font.setBold(true);
  // Two characters get 62% of the face height and one character gets 80%. For "32" on the window
  // ball this is int(33.6 × 0.62) = 20 pixels.
  font.setPixelSize(static_cast<int>(face.height() * (text.size() > 1 ? 0.62 : 0.8)));
  painter.setFont(font);
  painter.setPen(colour.darker(200));
  painter.drawText(face, Qt::AlignCenter, text);
}

QIcon icon_from(void (*paint)(QPainter&)) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paint(painter);
  painter.end();
  return QIcon(pixmap);
}

void paint_window(QPainter& painter) {
  // A 60-unit ball at (2, 2) leaves a 2-unit margin, so the 2-unit pen still falls inside the
  // 64-unit square.
  paint_ball(painter, QRectF(2, 2, 60, 60), QColor(200, 30, 30), "32");
}

// The window's ball drawn for a small size in its own pixels, not scaled down: a thin
// ring, the white face as large as it can be and "32" filling it, so the number still
// reads at 16 pixels in the title bar and the taskbar.
void paint_small_window(QPainter& painter, int size) {
  const QColor red(200, 30, 30);
  // A thinner ring at 16 and 20 pixels leaves more room for the face.
  const double ring = size <= 20 ? 1.5 : 2.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(red);
  painter.drawEllipse(QRectF(0, 0, size, size));
  const QRectF face(ring, ring, size - 2 * ring, size - 2 * ring);
  painter.setBrush(Qt::white);
  painter.drawEllipse(face);
  QFont font("Sans");
  font.setBold(true);
  font.setStretch(QFont::SemiCondensed);
  font.setHintingPreference(QFont::PreferFullHinting);
  // At 16 pixels, lround(9.92) gives a 10-pixel font; at 24 pixels, lround(14.88) gives 15.
  font.setPixelSize(static_cast<int>(std::lround(size * 0.62)));
  painter.setFont(font);
  painter.setPen(red.darker(170));
  // Making the rectangle half a pixel taller moves the centred text down by a quarter pixel.
  painter.drawText(QRectF(0, 0, size, size + 0.5), Qt::AlignCenter, QStringLiteral("32"));
}

// A sheet of draws with an arrow bringing it down into the archive.
void paint_update_files(QPainter& painter) {
  QLinearGradient paper(0, 0, 0, kSize);
  paper.setColorAt(0, Qt::white);
  paper.setColorAt(1, QColor(225, 230, 240));
  painter.setPen(QPen(QColor(70, 80, 100), 2));
  painter.setBrush(paper);
  QPainterPath sheet;
  sheet.moveTo(10, 4);
  sheet.lineTo(40, 4);
  sheet.lineTo(52, 16);
  sheet.lineTo(52, 60);
  sheet.lineTo(10, 60);
  sheet.closeSubpath();
  painter.drawPath(sheet);
  painter.setPen(QPen(QColor(120, 130, 150), 2));
  // The steps y = 20, 26 and 32 draw three text lines across the sheet.
  for (int y = 20; y <= 32; y += 6)
    painter.drawLine(16, y, 44, y);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 140, 60));
  // The arrow is a 12-unit shaft from y 34 to 46 and a head from y 44 to 60. The tip at (32, 60)
  // touches the sheet's bottom edge.
  painter.drawRect(QRectF(26, 34, 12, 12));
  painter.drawPolygon(QPolygonF({QPointF(18, 44), QPointF(46, 44), QPointF(32, 60)}));
}

void paint_lotto(QPainter& painter) {
  paint_ball(painter, QRectF(4, 4, 56, 56), QColor(30, 90, 190), "90");
}

void paint_super_enalotto(QPainter& painter) {
  const QPointF centre(32, 32);
  QPolygonF star;
  // Ten points alternate between an outer radius of 29 and an inner radius of 12.5. They start
  // straight up (−π/2) and step 36° each, which makes a five-pointed star.
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? 29.0 : 12.5;
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
  }
  QRadialGradient gold(QPointF(26, 24), 36);
  gold.setColorAt(0, QColor(255, 236, 140));
  gold.setColorAt(1, QColor(225, 150, 20));
  painter.setPen(QPen(QColor(150, 90, 10), 2));
  painter.setBrush(gold);
  painter.drawPolygon(star);
}

}  // namespace

QIcon window_icon() {
  QIcon icon;
  for (const int size : kWindowIconSizes)
    icon.addPixmap(QPixmap::fromImage(window_icon_image(size)));
  return icon;
}

QImage window_icon_image(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Of kWindowIconSizes, only 16, 20 and 24 take the small drawing.
  if (size < 32) {
    paint_small_window(painter, size);
  } else {
    // The scale maps the 64-unit drawing onto `size` pixels, for example × 4 at 256.
    painter.scale(size / static_cast<double>(kSize), size / static_cast<double>(kSize));
    paint_window(painter);
  }
  painter.end();
  return image;
}
QIcon update_files_icon() {
  return icon_from(paint_update_files);
}
QIcon lotto_icon() {
  return icon_from(paint_lotto);
}
QIcon super_enalotto_icon() {
  return icon_from(paint_super_enalotto);
}

}  // namespace trevanto
