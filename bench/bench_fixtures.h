#pragma once

#include <filesystem>
#include <string>

namespace trevanto::bench {

// A synthetic eleven-wheel archive of `records` consecutive daily draws ending on
// 31 December 2029.
std::string synthetic_lotto_archive(int records);

// An update file holding `count` draws after the newest synthetic record.
std::string daily_update(int archive_records, int count);

// Builds, in `folder`, the full-history fixture: "00" and "SE" holding only the
// newest real draw, and "history.qze" carrying every real draw from 1940 on, newest
// first. Returns the number of update records written.
int make_full_history_fixture(const std::filesystem::path& folder,
                              const std::filesystem::path& real_data);

}  // namespace trevanto::bench
