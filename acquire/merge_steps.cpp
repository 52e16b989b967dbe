/*
 * Fills a draw's merge inputs from the archive format and its date, and carries the draw counter
 * through an import. CounterBump reads the counter before the merge and writes the increased value
 * after it.
 */
#include "acquire/merge_steps.h"

#include "archive/draw_counter.h"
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

CounterBump::CounterBump(const FileList& counter_list, std::int64_t added) : added_(added) {
  // With no counter file listed, or nothing added, value_ stays empty, so write() does nothing.
  if (counter_list.empty() || added <= 0)
    return;
  file_ = counter_list.first_path();
  value_ = read_draw_counter(file_);
}

void CounterBump::write() const {
  if (value_)
    write_draw_counter(file_, file_.parent_path() / kDrawCounterTemporaryName, *value_ + added_);
}

}  // namespace trevanto
