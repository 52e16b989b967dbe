// Any text must be read without a crash, and every draw it yields must be sound.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "acquire/super_enalotto_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& draw : trevanto::recognise_super_enalotto_text(text)) {
    if (draw.numbers.size() != 8)
      std::abort();
    for (const auto& number : draw.numbers) {
      if (number.size() != 2 || number == "00" || number > "90")
        std::abort();
    }
    if (!trevanto::is_calendar_date(draw.date.day, draw.date.month, draw.date.year))
      std::abort();
    if (draw.begin >= draw.end || draw.end > text.size())
      std::abort();  // where the numbers stand, in the text as given
  }
  return 0;
}
