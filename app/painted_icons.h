#pragma once

#include <QIcon>

namespace trevanto {

// Pictures drawn by the program itself, so it carries no image files.
QIcon window_icon();
QIcon update_files_icon();    // "ACQUISISCI ESTRAZIONI DAI FILES DI AGGIORNAMENTO"
QIcon lotto_icon();           // "LOTTO"
QIcon super_enalotto_icon();  // "SUPER ENALOTTO"

}  // namespace trevanto
