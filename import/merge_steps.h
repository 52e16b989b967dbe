#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "archive/archive_format.h"
#include "archive/archive_transaction.h"
#include "archive/inserisci_estrazione.h"
#include "platform/file_list.h"

namespace trevanto {

// Steps every import takes around the ordered merge.

// The merge inputs of a draw of `format` dated `date`.
void set_merge_inputs(MergeInputs& inputs, const ArchiveFormat& format, const DrawDate& date);

// The draw counter "14" moving along with the Lotto archive: the constructor reads it
// (when the list shows it and draws were added), so a damaged counter, or one that
// cannot grow any more, stops an import while the archive is still untouched;
// add_to() makes its new value part of the step that writes the archive.
class CounterBump {
 public:
  CounterBump(const FileList& counter_list, std::int64_t added);
  void add_to(ArchiveTransaction& transaction) const;

 private:
  std::filesystem::path file_;
  std::string old_content_;
  std::optional<std::int64_t> new_value_;
};

}  // namespace trevanto
