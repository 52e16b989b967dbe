#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/date_key.h"

namespace trevanto::test {

using Wheels = std::array<std::array<int, 5>, 11>;  // BARI first, NAZIONALE last

// Distinct, reproducible numbers 1-90 for a draw, varied by `seed`.
Wheels sample_wheels(int seed);
std::array<int, 8> sample_super_enalotto(int seed);

// Archive records as the archives hold them.
std::string lotto_record(const DrawDate& date, const Wheels& wheels, int wheel_count);
std::string super_enalotto_record(const DrawDate& date, const std::array<int, 8>& numbers);

// One 69-byte update record: the Lotto wheels are laid out in the rotated block order
// the update files use. A half with a zero `date` is left all zero (no draw).
std::string update_record(const DrawDate& lotto_date, const Wheels& wheels,
                          const DrawDate& super_date, const std::array<int, 8>& numbers);

}  // namespace trevanto::test
