#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "archive/archive_format.h"
#include "archive/inserisci_estrazione.h"
#include "platform/file_list.h"

namespace trevanto {

// Steps every import takes around the ordered merge.

// The merge inputs of a draw of `format` dated `date`.
void set_merge_inputs(MergeInputs& inputs, const ArchiveFormat& format, const DrawDate& date);

// The draw counter "14" moving along with the Lotto archive: the constructor reads it
// (when the list shows it and draws were added), so a damaged counter stops an import
// while the archive is still untouched; write() stores the new value once the
// archive's own write has succeeded.
class CounterBump {
 public:
  CounterBump(const FileList& counter_list, std::int64_t added);
  void write() const;

 private:
  std::filesystem::path file_;
  std::optional<std::int64_t> value_;
  std::int64_t added_;
};

}  // namespace trevanto
