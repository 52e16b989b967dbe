// Any text must be read without a crash, and every draw it yields must be sound.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "acquire/lotto_text.h"
#include "archive/record_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int wheels : {10, 11}) {
    for (const auto& draw : trevanto::recognise_lotto_text(text, wheels)) {
      if (draw.numbers.size() != static_cast<std::size_t>(wheels * 5))
        std::abort();
      for (const auto& number : draw.numbers) {
        if (number.size() != 2 || number == "00" || number > "90")
          std::abort();
      }
      if (trevanto::date_key(draw.date) < trevanto::kEarliestDateKey)
        std::abort();
      if (draw.begin >= draw.end || draw.end > text.size())
        std::abort();  // where the numbers stand, in the text as given
    }
  }
  return 0;
}
