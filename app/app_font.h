#pragma once

#include <QFont>

namespace trevanto {

// The window's font: "MS Sans Serif" 8.25 pt bold where it is installed, otherwise the
// closest sans-serif at hand with Arial's metrics, so every caption fits its control.
// Sizes are in pixels at 96 dpi (8.25 pt = 11 px) so the fixed layout holds on any
// screen.
QFont window_font(int pixel_size = 11);

// A font whose characters are all as wide, one that every Windows has, for numbers that
// must stand in columns.
QFont fixed_pitch_font();

}  // namespace trevanto
