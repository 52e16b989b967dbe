/*
 * Extracts the one non-folder file held in an in-memory zip. read_single_file_from_zip first finds
 * the end-of-directory record by scanning backwards from the end. It then walks the central
 * directory for the single entry whose name does not end in '/', and follows that entry's local
 * header to the data. The data is copied if stored or inflated with zlib if deflated, always to
 * the size the directory declares, and its CRC-32 is compared with the directory's. Every refusal
 * goes through not_readable, which throws ArchiveError with an Italian reason. looks_like_zip only
 * checks the first four bytes.
 */
#include "acquire/zip_text.h"

#include <zlib.h>

#include <cstdint>

#include "archive/archive_error.h"

namespace trevanto {
namespace {

// Zip record signatures and sizes (PKWARE's APPNOTE).
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndOfDirectorySize = 22;
// Where each field stands inside its record.
constexpr std::size_t kEndEntryCount = 10;
constexpr std::size_t kEndDirectoryStart = 16;
constexpr std::size_t kCentralMethod = 10;
constexpr std::size_t kCentralCrc = 16;
constexpr std::size_t kCentralPackedSize = 20;
constexpr std::size_t kCentralSize = 24;
constexpr std::size_t kCentralNameLength = 28;
constexpr std::size_t kCentralExtraLength = 30;
constexpr std::size_t kCentralCommentLength = 32;
constexpr std::size_t kCentralLocalHeader = 42;
constexpr std::size_t kLocalNameLength = 26;
constexpr std::size_t kLocalExtraLength = 28;
// The end-of-directory record may be followed by a comment of up to 64 KiB.
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// The history is a few megabytes; anything claiming far more is refused before it is
// inflated into memory.
constexpr std::uint32_t kLargestText = 256u << 20;

[[noreturn]] void not_readable(const std::filesystem::path& file, const std::string& why) {
  throw ArchiveError("Il file \"" + path_text(file) + "\" non è uno zip leggibile: " + why, file);
}

// Reads a little-endian value: the bytes 0x50 0x4B read as 0x4B50. Callers must first make sure
// that `at + 1` is inside `bytes`.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
  // The low half comes first, so the bytes 50 4B 03 04 read as 0x04034B50.
  return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2))
                                                          << 16;
}

std::string inflate_raw(std::string_view data, std::uint32_t size,
                        const std::filesystem::path& file) {
  // The output is sized to the declared length up front. Because avail_out equals that size,
  // inflate can never write past it.
  std::string out(size, '\0');
  z_stream stream{};
  // Negative window bits select raw deflate with no zlib header or trailer, which is how zip
  // stores data.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
    not_readable(file, "memoria insufficiente");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // All input and the full output buffer are supplied together, so one Z_FINISH call must complete
  // the stream.
  const int result = inflate(&stream, Z_FINISH);
  const auto produced = stream.total_out;
  inflateEnd(&stream);
  // Data that would inflate to more than `size` cannot reach Z_STREAM_END in this buffer, and data
  // that inflates to less leaves `produced` short. Both cases are refused.
  if (result != Z_STREAM_END || produced != size)
    not_readable(file, "dati compressi danneggiati");
  return out;
}

// Where the end-of-directory record starts: it is last, but for its comment.
std::size_t end_of_directory(std::string_view bytes, const std::filesystem::path& file) {
  if (bytes.size() < kEndOfDirectorySize)
    not_readable(file, "troppo corto");
  std::size_t end = std::string_view::npos;
  // The record can start at most 65535 + 22 bytes before the end. For example, a 100-byte file is
  // searched all the way down to offset 0.
  const std::size_t lowest = bytes.size() > kLongestComment + kEndOfDirectorySize
                                 ? bytes.size() - kLongestComment - kEndOfDirectorySize
                                 : 0;
  // Post-decrement makes the first position tried size - 22, the last offset where a whole record
  // fits. The scan then moves backwards to `lowest` inclusive, so the match nearest the end wins.
  for (std::size_t at = bytes.size() - kEndOfDirectorySize + 1; at-- > lowest;) {
    if (u32(bytes, at) == kEndOfDirectory) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos)
    not_readable(file, "manca l'indice dei file");
  return end;
}

// Where the directory entry of the one file that is not a folder starts.
std::size_t single_entry(std::string_view bytes, std::size_t end,
                         const std::filesystem::path& file) {
  // The entry count and the directory offset are both taken from the end record, at its offsets 10
  // and 16.
  const std::uint16_t entries = u16(bytes, end + kEndEntryCount);
  const std::uint32_t directory = u32(bytes, end + kEndDirectoryStart);
  if (entries == 0)
    not_readable(file, "non contiene alcun file");

  // The one file that is not a folder.
  std::size_t found = std::string_view::npos;
  std::size_t at = directory;
  for (std::uint16_t i = 0; i < entries; ++i) {
    // Each entry's fixed part is bounds-checked before any of its fields is read.
    if (at + kCentralHeaderSize > bytes.size() || u32(bytes, at) != kCentralHeader)
      not_readable(file, "indice dei file danneggiato");
    const std::uint16_t name_length = u16(bytes, at + kCentralNameLength);
    // An entry spans 46 bytes plus its name, extra field and comment, and the next entry starts
    // right after it.
    const std::size_t next = at + kCentralHeaderSize + name_length +
                             u16(bytes, at + kCentralExtraLength) +
                             u16(bytes, at + kCentralCommentLength);
    if (next > bytes.size())
      not_readable(file, "indice dei file danneggiato");
    const std::string_view name = bytes.substr(at + kCentralHeaderSize, name_length);
    // Names ending in '/' are folders, and empty names are skipped as well.
    if (!name.empty() && name.back() != '/') {
      // A second real file is refused at once, without reading the rest of the directory.
      if (found != std::string_view::npos)
        not_readable(file, "contiene più di un file");
      found = at;
    }
    at = next;
  }
  if (found == std::string_view::npos)
    not_readable(file, "non contiene alcun file di testo");
  return found;
}

}  // namespace

bool looks_like_zip(std::string_view bytes) {
  return bytes.size() >= 4 && u32(bytes, 0) == kLocalHeader;
}

std::string read_single_file_from_zip(std::string_view bytes, const std::filesystem::path& file) {
  const std::size_t found = single_entry(bytes, end_of_directory(bytes, file), file);
  const std::uint16_t method = u16(bytes, found + kCentralMethod);
  const std::uint32_t crc = u32(bytes, found + kCentralCrc);
  const std::uint32_t packed = u32(bytes, found + kCentralPackedSize);
  const std::uint32_t size = u32(bytes, found + kCentralSize);
  const std::uint32_t local = u32(bytes, found + kCentralLocalHeader);
  // The declared size is checked before inflate_raw allocates that many bytes.
  if (size > kLargestText)
    not_readable(file, "il file contenuto è troppo grande");
  if (local + kLocalHeaderSize > bytes.size() || u32(bytes, local) != kLocalHeader)
    not_readable(file, "intestazione del file danneggiata");
  // The name and extra lengths are read from the local header itself, because they may differ from
  // those in the central entry.
  const std::size_t data = local + kLocalHeaderSize + u16(bytes, local + kLocalNameLength) +
                           u16(bytes, local + kLocalExtraLength);
  if (data + packed > bytes.size())
    not_readable(file, "file troncato");
  const std::string_view compressed = bytes.substr(data, packed);

  std::string text;
  if (method == kStored) {
    // Stored data is not compressed, so its packed and unpacked sizes must be equal.
    if (packed != size)
      not_readable(file, "dimensioni incoerenti");
    text = std::string(compressed);
  } else if (method == kDeflated) {
    text = inflate_raw(compressed, size, file);
  } else {
    not_readable(file, "compressione non supportata (" + std::to_string(method) + ")");
  }
  // The CRC is computed over the extracted text for both methods, so even stored data is verified.
  const auto checked =
      crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  if (checked != crc)
    not_readable(file, "il controllo CRC non torna");
  return text;
}

}  // namespace trevanto
