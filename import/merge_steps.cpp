/*
 * Fills a draw's merge inputs from an archive format and a date, and carries the draw counter
 * alongside the archive. CounterBump reads and checks the counter when it is built, before
 * anything is written. add_to() then hands the new value to the archive transaction, so counter
 * and archive are written in the same step.
 */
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
  // Written into the strings' own storage: a full history sets them thousands of times.
  const char day[] = {static_cast<char>('0' + date.day / 10),
                      static_cast<char>('0' + date.day % 10)};
  inputs.day_text.assign(day, sizeof day);
  inputs.month_text.assign(month_code(date.month));
  // A four-digit year goes digit by digit into the existing storage: 2024 gives "2", "0", "2",
  // "4". Any other year falls back to std::to_string.
  if (date.year >= 1000 && date.year <= 9999) {
    const char year[] = {
        static_cast<char>('0' + date.year / 1000), static_cast<char>('0' + date.year / 100 % 10),
        static_cast<char>('0' + date.year / 10 % 10), static_cast<char>('0' + date.year % 10)};
    inputs.year_text.assign(year, sizeof year);
  } else {
    inputs.year_text = std::to_string(date.year);
  }
}

CounterBump::CounterBump(const FileList& counter_list, std::int64_t added) {
  // With no counter listed, or nothing added, new_value_ stays empty and add_to() does nothing.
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
