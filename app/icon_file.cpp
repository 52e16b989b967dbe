#include "app/icon_file.h"

#include <QBuffer>
#include <cstdint>

namespace trevanto {
namespace {

constexpr int kHeaderBytes = 6;
constexpr int kEntryBytes = 16;
constexpr int kBitmapHeaderBytes = 40;

void put16(QByteArray& bytes, std::uint16_t value) {
  bytes.append(static_cast<char>(value & 0xff));
  bytes.append(static_cast<char>(value >> 8));
}

void put32(QByteArray& bytes, std::uint32_t value) {
  put16(bytes, static_cast<std::uint16_t>(value & 0xffff));
  put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// A bitmap as an icon keeps it: its header (twice the height: the colours, then the
// mask), the colours bottom-up in BGRA, and a mask marking the transparent pixels.
QByteArray bitmap_entry(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width();
  const int height = image.height();
  const int mask_row = ((width + 31) / 32) * 4;
  QByteArray bytes;
  put32(bytes, kBitmapHeaderBytes);
  put32(bytes, static_cast<std::uint32_t>(width));
  put32(bytes, static_cast<std::uint32_t>(2 * height));
  put16(bytes, 1);   // planes
  put16(bytes, 32);  // bits per pixel
  put32(bytes, 0);   // no compression
  put32(bytes, static_cast<std::uint32_t>(height * (width * 4 + mask_row)));
  for (int i = 0; i < 4; ++i)
    put32(bytes, 0);  // resolution and palette: none
  for (int y = height - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x)
      put32(bytes, row[x]);  // ARGB read as little-endian: B, G, R, A
  }
  for (int y = height - 1; y >= 0; --y) {
    QByteArray mask(mask_row, '\0');
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (qAlpha(row[x]) == 0)
        mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
    }
    bytes.append(mask);
  }
  return bytes;
}

QByteArray png_entry(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

QByteArray icon_file(const std::vector<QImage>& images) {
  std::vector<QByteArray> entries;
  for (const QImage& image : images)
    entries.push_back(image.width() >= 256 ? png_entry(image) : bitmap_entry(image));
  QByteArray file;
  put16(file, 0);  // reserved
  put16(file, 1);  // an icon
  put16(file, static_cast<std::uint16_t>(images.size()));
  std::uint32_t offset = kHeaderBytes + kEntryBytes * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // 256 is written as 0: the field has one byte.
    file.append(static_cast<char>(images[i].width() >= 256 ? 0 : images[i].width()));
    file.append(static_cast<char>(images[i].height() >= 256 ? 0 : images[i].height()));
    file.append('\0');  // no palette
    file.append('\0');
    put16(file, 1);
    put16(file, 32);
    put32(file, static_cast<std::uint32_t>(entries[i].size()));
    put32(file, offset);
    offset += static_cast<std::uint32_t>(entries[i].size());
  }
  for (const QByteArray& entry : entries)
    file.append(entry);
  return file;
}

}  // namespace trevanto
