#include "acquire/update_import.h"

#include <fstream>
#include <optional>

#include "acquire/merge_steps.h"
#include "acquire/running_import.h"
#include "acquire/update_file.h"
#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

std::vector<std::uint8_t> read_update_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw ArchiveError("Impossibile aprire il file di aggiornamento \"" + file.string() + "\"",
                       file);
  }
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  in.seekg(0);
  std::vector<std::uint8_t> bytes(length > 0 ? static_cast<std::size_t>(length) : 0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (length < 0 || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    throw ArchiveError("Lettura non riuscita dal file \"" + file.string() + "\"", file);
  }
  return bytes;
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

  void commit(ImportReport& report) {
    if (!merge)
      return;
    merge->commit();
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
  UpdateImport(WindowState& state, ImportHost& host, ImportReport& report)
      : state_(state), host_(host), report_(report) {}

  // Whether Lotto draws reached the archive since the delay files were last rebuilt.
  bool delays_stale() const { return delays_stale_; }

  void run() {
    // The lists show the folder as it is now: update files dropped in while the program
    // was open are imported, and those deleted after an earlier import are gone.
    state_.lists.refresh();
    const auto& lists = state_.lists;
    lotto_ = select_lotto_archive(!lists.flnaz.empty(), !lists.dieci.empty());
    has_super_enalotto_ = !lists.super.empty();

    const std::vector<std::string> files = lists.File1.names();
    for (std::size_t i = 0; i < files.size(); ++i) {
      import_file(files[i]);
      host_.progress.show_total_progress(
          progress_percent(static_cast<long long>(i + 1), static_cast<long long>(files.size())));
    }
    if (state_.counters.archivio_aggiornato && lotto_) {
      host_.finish.aggiorna_ritardi(state_);
      delays_stale_ = false;
    }
    host_.finish.run_after_update_actions(state_, ImportKind::kUpdateFiles, report_.imported_files);
  }

 private:
  void import_file(const std::string& name) {
    const auto bytes = read_update_file(state_.lists.File1.folder() / name);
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

    const std::size_t record_count = bytes.size() / kUpdateRecordLength;
    for (auto* target : {&lotto, &super_enalotto}) {
      if (*target)
        (*target)->expected_draws = record_count;
    }
    std::int64_t lotto_added = 0;
    for (std::size_t r = 0; r < record_count; ++r) {
      const UpdateRecord record = decode_update_record(bytes, r);
      if (lotto && record.lotto) {
        fill_lotto_numbers(state_.numeri, *record.lotto, lotto->format.wheels);
        if (merge_draw(state_, report_, *lotto, record.lotto->date, CountInserted::kNo)) {
          ++lotto_added;
        }
      }
      if (super_enalotto && record.super_enalotto) {
        fill_super_enalotto_numbers(state_.numeri, *record.super_enalotto);
        merge_draw(state_, report_, *super_enalotto, record.super_enalotto->date,
                   CountInserted::kYes);
      }
      host_.progress.show_current_progress(
          progress_percent(static_cast<long long>(r + 1), static_cast<long long>(record_count)));
    }

    if (lotto && lotto->merge) {
      commit_lotto(*lotto, lotto_added);
      if (lotto_added > 0)
        delays_stale_ = true;
    }
    if (super_enalotto && super_enalotto->merge)
      super_enalotto->commit(report_);
    report_.imported_files.push_back(name);
  }

  // The counter is read before the archive is written, so a damaged "14" stops the
  // import while the archive is still untouched; it is rewritten only once the new
  // draws are safely in the archive.
  void commit_lotto(ArchiveTarget& lotto, std::int64_t added) {
    const CounterBump counter(state_.lists.File2, added);
    lotto.commit(report_);
    counter.write();
  }

  WindowState& state_;
  ImportHost& host_;
  ImportReport& report_;
  std::optional<ArchiveFormat> lotto_;
  bool has_super_enalotto_ = false;
  bool delays_stale_ = false;
};

}  // namespace

ImportReport acq_Click(WindowState& state, ImportHost& host) {
  ImportReport report;
  if (state.import_running)
    return report;
  RunningImport running(state.import_running);
  report.started = true;

  host.pointer.set_busy(true);
  state.counters.archivio_aggiornato = false;
  UpdateImport import(state, host, report);
  try {
    import.run();
  } catch (const std::exception& failure) {
    report.ended_on_error = true;
    // Draws stored before the failure stay: the delay files must follow them.
    if (import.delays_stale())
      host.finish.aggiorna_ritardi(state);
    show_archive_failure(host.messages, failure.what());
  }
  host.pointer.set_busy(false);
  return report;
}

}  // namespace trevanto
