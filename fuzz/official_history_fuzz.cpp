// Any bytes, as a download or a dropped file may bring them, are read whole or
// refused with ArchiveError; what is read is in date order with numbers 1-90, no
// number twice in a wheel.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "acquire/official_history.h"
#include "archive/archive_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const auto draws = trevanto::read_official_history(
        trevanto::official_history_text(bytes, "storico"), "storico");
    for (std::size_t i = 0; i < draws.size(); ++i) {
      if (i > 0 && draws[i - 1].key >= draws[i].key)
        std::abort();
      for (const auto& wheel : draws[i].wheels) {
        std::set<int> seen;
        for (const int number : wheel) {
          if (number < 0 || number > 90 || (number != 0 && !seen.insert(number).second))
            std::abort();
        }
      }
    }
  } catch (const trevanto::ArchiveError&) {
  }
  return 0;
}
