#pragma once

#include <QIcon>
#include <QImage>

namespace trevanto {

// Pictures drawn by the program itself, so it carries no image files.
QIcon window_icon();
QIcon update_files_icon();    // "ACQUISISCI ESTRAZIONI DAI FILES DI AGGIORNAMENTO"
QIcon lotto_icon();           // "LOTTO"
QIcon super_enalotto_icon();  // "SUPER ENALOTTO"

// The window icon at `size` × `size` pixels, for the icon files a desktop needs; the
// sizes below 32 are drawn for their size.
QImage window_icon_image(int size);

// The sizes Windows asks an icon file for (title bar, taskbar, Start menu, Explorer's
// views and the Apps list at 100% to 250% scale).
inline constexpr int kWindowIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

}  // namespace trevanto
