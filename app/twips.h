#pragma once

#include <QRect>

namespace trevanto {

// The window's layout is given in twips; at 96 dpi 15 twips make one pixel.
inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) {
  return twips / kTwipsPerPixel;
}

inline QRect twips_rect(int left, int top, int width, int height) {
  return QRect(px(left), px(top), px(width), px(height));
}

}  // namespace trevanto
