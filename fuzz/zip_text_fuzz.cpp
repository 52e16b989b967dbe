// Any bytes are either the one file of a zip, inflated and its CRC checked, or
// refused with ArchiveError: never a crash, never more than the zip says it holds.
#include <cstdint>
#include <string_view>

#include "acquire/zip_text.h"
#include "archive/archive_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    (void)trevanto::read_single_file_from_zip(bytes, "storico.zip");
  } catch (const trevanto::ArchiveError&) {
  }
  return 0;
}
