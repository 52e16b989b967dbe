#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace trevanto::test {

// A folder of the real draw history ("00", "SE", "14", the delay files of "00") missing
// some draws, counted back from the newest, and update files "a.qze", "b.qze", … that
// bring them back, each listing its draws in the order given.
struct UpdateScenario {
  const char* shows;
  std::vector<std::vector<std::size_t>> files;  // per file: draws back from the newest
};

void prepare_update_scenario(const UpdateScenario& scenario, const std::filesystem::path& folder);

// The newest draw of the real Lotto history, `back` draws back, as the text of a
// results page in the usual shape.
std::string real_lotto_results_text(std::size_t back);
// The same for SuperEnalotto.
std::string real_super_enalotto_results_text(std::size_t back);

}  // namespace trevanto::test
