#include "import/merge_steps.h"

#include "archive/draw_counter.h"
#include "archive/durable_file.h"
#include "archive/record_format.h"

namespace trevanto {

void set_merge_inputs(MergeInputs& inputs, const ArchiveFormat& format, const DrawDate& date) {
  inputs.archive_name = format.name;
  inputs.record_length = format.record_length;
  inputs.number_count = format.number_count;
  inputs.new_key = date_key(date);
  inputs.day_text = two_digits(date.day);
  inputs.month_text = std::string(month_code(date.month));
  inputs.year_text = std::to_string(date.year);
}

CounterBump::CounterBump(const FileList& counter_list, std::int64_t added) {
  if (counter_list.empty() || added <= 0)
    return;
  file_ = counter_list.first_path();
  old_content_ = read_small_file(file_);
  new_value_ = grown_draw_counter(parse_draw_counter(old_content_, file_), added, file_);
}

void CounterBump::add_to(ArchiveTransaction& transaction) const {
  if (new_value_)
    transaction.set_counter(file_, old_content_, *new_value_);
}

}  // namespace trevanto
