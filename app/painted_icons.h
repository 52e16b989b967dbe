#pragma once

#include <QIcon>
#include <QImage>

namespace trevanto {

// Pictures drawn by the program itself, so it carries no image files.
QIcon window_icon();
QIcon update_files_icon();    // "ACQUISISCI ESTRAZIONI DAI FILES DI AGGIORNAMENTO"
QIcon lotto_icon();           // "LOTTO"
QIcon super_enalotto_icon();  // "SUPER ENALOTTO"

// The window icon at `size` × `size` pixels, for the icon files a desktop needs.
QImage window_icon_image(int size);

}  // namespace trevanto
