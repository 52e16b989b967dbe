// Any bytes must be judged without a crash; a conforming file decodes whole.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "acquire/update_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto records = trevanto::decode_update_file(bytes);
  if (records && records->size() != size / trevanto::kUpdateRecordLength)
    std::abort();
  return 0;
}
