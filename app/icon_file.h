#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace trevanto {

// A Windows icon file holding each image at its own size: the small ones as the
// 32-bit bitmaps every Windows reads, 256 × 256 as PNG (as Windows' own icons keep it).
QByteArray icon_file(const std::vector<QImage>& images);

}  // namespace trevanto
