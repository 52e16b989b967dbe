#include "import/update_import.h"

#include <optional>

#include "acquire/update_file.h"
#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/archive_transaction.h"
#include "archive/delay_files.h"
#include "archive/durable_file.h"
#include "archive/folder_session.h"
#include "archive/record_format.h"
#include "import/draw_conflict.h"
#include "import/folder_recovery.h"
#include "import/held_folder.h"
#include "import/merge_steps.h"
#include "import/running_import.h"

namespace trevanto {
namespace {

// Update files hold a few hundred bytes a year of draws: anything beyond this is not
// one, and is refused before it can fill the memory.
constexpr std::size_t kLargestUpdateFile = 64u << 20;

std::vector<std::uint8_t> read_update_file(const std::filesystem::path& file) {
  const std::string bytes = read_small_file(file, kLargestUpdateFile);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::size_t tally_index(ImportReport& report, const std::string& archive_name) {
  for (std::size_t i = 0; i < report.tallies.size(); ++i) {
    if (report.tallies[i].archive_name == archive_name)
      return i;
  }
  report.tallies.push_back(ArchiveTally{archive_name, 0, 0});
  return report.tallies.size() - 1;
}

// One archive's part of the import of one update file.
struct ArchiveTarget {
  ArchiveTarget(ArchiveFormat archive_format, std::filesystem::path archive_file)
      : format(std::move(archive_format)), file(std::move(archive_file)) {}

  ArchiveFormat format;
  std::filesystem::path file;
  std::optional<ArchiveMerge> merge;
  std::size_t tally = 0;           // index into the report's tallies
  std::size_t expected_draws = 0;  // at most one per update record
  // This file's counts, added to the report once its draws are really written.
  std::int64_t inserted = 0;
  std::int64_t present = 0;

  // Adds this file's counts to the report, once its draws are written.
  void count_in(ImportReport& report) const {
    if (!merge)
      return;
    report.tallies[tally].inserted += inserted;
    report.tallies[tally].present += present;
  }

  // The archive is opened (and checked) when the first draw for it comes.
  ArchiveMerge& open(ImportReport& report) {
    if (!merge) {
      merge.emplace(file, format.record_length);
      merge->reserve(expected_draws);
      tally = tally_index(report, format.name);
    }
    return *merge;
  }
};

// Merges one draw whose numbers are already in state.numeri; true when it was added.
bool merge_draw(WindowState& state, ImportReport& report, ArchiveTarget& target,
                const DrawDate& date, CountInserted count_inserted) {
  ArchiveMerge& merge = target.open(report);
  // Older than the first draw on record: counted as present, never written.
  if (date_key(date) < kEarliestDateKey) {
    ++state.counters.estrazioni_presenti;
    ++target.present;
    return false;
  }
  set_merge_inputs(state.merge, target.format, date);
  refuse_conflicting_draw(merge, state.merge, state.numeri);
  if (inserisci_estrazione(merge, state.merge, state.numeri, state.counters, count_inserted)) {
    ++target.inserted;
    return true;
  }
  ++target.present;
  return false;
}

// A byte of 0-90 as its two-digit text, written into the slot's own storage.
void set_number_text(std::string& slot, int number) {
  if (slot.size() != 2)
    slot.resize(2);
  slot[0] = static_cast<char>('0' + number / 10);
  slot[1] = static_cast<char>('0' + number % 10);
}

void fill_lotto_numbers(Numeri& numeri, const LottoUpdateDraw& draw, int wheels) {
  std::size_t slot = 1;
  for (int w = 0; w < wheels; ++w) {
    for (const int number : draw.wheels[static_cast<std::size_t>(w)]) {
      set_number_text(numeri[slot++], number);
    }
  }
}

void fill_super_enalotto_numbers(Numeri& numeri, const SuperEnalottoUpdateDraw& draw) {
  std::size_t slot = 1;
  for (const int number : draw.numbers)
    set_number_text(numeri[slot++], number);
}

class UpdateImport {
 public:
  UpdateImport(const FolderSession& session, WindowState& state, ImportHost& host,
               ImportReport& report)
      : session_(session), state_(state), host_(host), report_(report) {}

  // Whether Lotto draws reached the archive since the delay files were last rebuilt.
  bool delays_stale() const { return delays_stale_; }
  bool has_lotto_archive() const { return lotto_.has_value(); }

  // Imports every listed update file. Throws on a run-time failure; the files done
  // before it stay stored, the failed one leaves the archives as they were.
  void run() {
    // The lists show the folder as it is now: update files dropped in while the program
    // was open are imported, and those deleted after an earlier import are gone.
    state_.lists.refresh();
    const auto& lists = state_.lists;
    lotto_ = select_lotto_archive(!lists.flnaz.empty(), !lists.dieci.empty());
    has_super_enalotto_ = !lists.super.empty();

    const std::vector<std::string> files = lists.File1.names();
    report_.files_found = files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
      import_file(files[i]);
      host_.progress.show_total_progress(
          progress_percent(static_cast<long long>(i + 1), static_cast<long long>(files.size())));
    }
  }

 private:
  void import_file(const std::string& name) {
    const auto bytes = read_update_file(state_.lists.File1.folder() / path_from_text(name));
    if (!update_file_conforms(bytes)) {
      report_.rejected_files.push_back(name);
      host_.messages.show_message("Formato file (" + name + ") non conforme.", kTitle,
                                  MessageIcon::kExclamation);
      return;
    }

    std::optional<ArchiveTarget> lotto;
    if (lotto_) {
      const FileList& list = state_.lists.flnaz.empty() ? state_.lists.dieci : state_.lists.flnaz;
      lotto.emplace(*lotto_, list.first_path());
    }
    std::optional<ArchiveTarget> super_enalotto;
    if (has_super_enalotto_) {
      super_enalotto.emplace(super_enalotto_archive(), state_.lists.super.first_path());
    }

    bool draws_left_out = false;
    const std::int64_t lotto_added = merge_records(bytes, lotto, super_enalotto, draws_left_out);

    // One step for the whole file: both archives and "14" change together or not at
    // all. The counter is read first, so a damaged "14" stops the import before any
    // archive is written.
    ArchiveTransaction transaction(session_);
    const CounterBump counter(state_.lists.File2, lotto_added);
    counter.add_to(transaction);
    if (lotto && lotto->merge)
      transaction.include(*lotto->merge, ArchiveTransaction::Game::kLotto);
    if (super_enalotto && super_enalotto->merge)
      transaction.include(*super_enalotto->merge, ArchiveTransaction::Game::kSuperEnalotto);
    transaction.commit();
    for (auto* target : {&lotto, &super_enalotto}) {
      if (*target)
        (*target)->count_in(report_);
    }
    if (lotto_added > 0)
      delays_stale_ = true;
    (draws_left_out ? report_.kept_files : report_.imported_files).push_back(name);
  }

  // Merges every record of the file into the archives there are; how many Lotto draws
  // were added. `draws_left_out`: a half with draws but no archive to take them (the
  // file must then not be deleted).
  std::int64_t merge_records(const std::vector<std::uint8_t>& bytes,
                             std::optional<ArchiveTarget>& lotto,
                             std::optional<ArchiveTarget>& super_enalotto, bool& draws_left_out) {
    const std::size_t record_count = bytes.size() / kUpdateRecordLength;
    for (auto* target : {&lotto, &super_enalotto}) {
      if (*target)
        (*target)->expected_draws = record_count;
    }
    std::int64_t lotto_added = 0;
    for (std::size_t r = 0; r < record_count; ++r) {
      const UpdateRecord record = decode_update_record(bytes, r);
      draws_left_out =
          draws_left_out || (record.lotto && !lotto) || (record.super_enalotto && !super_enalotto);
      if (lotto && record.lotto) {
        fill_lotto_numbers(state_.numeri, *record.lotto, lotto->format.wheels);
        if (merge_draw(state_, report_, *lotto, record.lotto->date, CountInserted::kNo))
          ++lotto_added;
      }
      if (super_enalotto && record.super_enalotto) {
        fill_super_enalotto_numbers(state_.numeri, *record.super_enalotto);
        merge_draw(state_, report_, *super_enalotto, record.super_enalotto->date,
                   CountInserted::kYes);
      }
      host_.progress.show_current_progress(
          progress_percent(static_cast<long long>(r + 1), static_cast<long long>(record_count)));
    }
    return lotto_added;
  }

  const FolderSession& session_;
  WindowState& state_;
  ImportHost& host_;
  ImportReport& report_;
  std::optional<ArchiveFormat> lotto_;
  bool has_super_enalotto_ = false;
  bool delays_stale_ = false;
};

}  // namespace

namespace {

// The update files imported under the folder's hold, the delay files rebuilt after
// them; the outcome for the after-update actions, or nothing when it ended on an error
// (said in `report`).
std::optional<UpdateFilesOutcome> import_held(WindowState& state, ImportHost& host,
                                              ImportReport& report) {
  // The folder is held while it is read and written, not while the user reads a
  // message or the after-update actions run.
  HeldFolder held(state, host);
  const bool delays_were_stale = delay_files_need_rebuild(state.archive_folder);
  UpdateImport import(held.session(), state, held.host(), report);
  std::optional<std::string> failure;
  try {
    import.run();
  } catch (const std::exception& error) {
    failure = describe_failure(error);
  }
  // Draws stored before a failure stay: the delay files must follow them. The steps
  // stored become final with the delay files' names, or on their own (before any
  // update file is deleted). Until then the stale mark guards the delay files.
  bool delays_ok = true;
  bool rebuilt = false;
  if (import.delays_stale() || (delays_were_stale && import.has_lotto_archive())) {
    delays_ok = host.finish.aggiorna_ritardi(state, held.host().messages);
    rebuilt = delays_ok;
  }
  if (!rebuilt)
    finish_import_steps(held.session().folder());
  if (failure)
    show_archive_failure(held.host().messages, *failure);
  if (failure || !delays_ok) {
    report.ended_on_error = true;
    return std::nullopt;
  }
  return UpdateFilesOutcome{state.archive_folder, report.files_found, report.imported_files,
                            report.tallies};
}

}  // namespace

ImportReport acq_Click(WindowState& state, ImportHost& host) {
  ImportReport report;
  if (state.import_running)
    return report;
  RunningImport running(state.import_running);
  report.started = true;

  host.pointer.set_busy(true);
  state.counters.archivio_aggiornato = false;
  std::optional<UpdateFilesOutcome> done;
  try {
    done = import_held(state, host, report);
  } catch (const std::exception& failure) {
    report.ended_on_error = true;
    show_archive_failure(host.messages, describe_failure(failure));
  }
  if (done) {
    try {
      host.finish.run_after_update_actions(state, ImportKind::kUpdateFiles, *done);
    } catch (const std::exception& failure) {
      report.ended_on_error = true;
      show_archive_failure(host.messages, describe_failure(failure));
    }
  }
  // However it ended, the bars do not stay at a percentage of a finished import.
  if (report.ended_on_error) {
    host.progress.show_current_progress(0);
    host.progress.show_total_progress(0);
  }
  host.pointer.set_busy(false);
  return report;
}

}  // namespace trevanto
