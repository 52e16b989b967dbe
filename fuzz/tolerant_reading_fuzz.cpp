// Any text must be read without a crash, and every proposed draw must be sound.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "acquire/tolerant_reading.h"

namespace {

void check_numbers(const std::vector<std::string>& numbers, std::size_t count) {
  if (numbers.size() != count)
    std::abort();
  for (const auto& number : numbers) {
    if (number.size() != 2 || number == "00" || number > "90")
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& draw : trevanto::read_lotto_tolerantly(text, 11))
    check_numbers(draw.numbers, 55);
  for (const auto& draw : trevanto::read_super_enalotto_tolerantly(text)) {
    check_numbers(draw.numbers, 8);
    const std::set<std::string> seven(draw.numbers.begin(), draw.numbers.begin() + 7);
    if (seven.size() != 7)
      std::abort();  // six different numbers, the Jolly apart
  }
  return 0;
}
