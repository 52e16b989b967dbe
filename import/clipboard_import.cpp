#include "import/clipboard_import.h"

#include <optional>

#include "acquire/archive_facts.h"
#include "acquire/results_reading.h"
#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/archive_transaction.h"
#include "archive/delay_files.h"
#include "archive/durable_file.h"
#include "archive/folder_session.h"
#include "archive/record_format.h"
#include "archive/stored_records.h"
#include "import/draw_confirmation.h"
#include "import/draw_conflict.h"
#include "import/folder_recovery.h"
#include "import/held_folder.h"
#include "import/merge_steps.h"
#include "import/running_import.h"

namespace trevanto {
namespace {

struct Target {
  ArchiveFormat format;
  std::filesystem::path file;
  ImportKind kind;
};

void set_inputs(WindowState& state, const ArchiveFormat& format, const TextDraw& draw) {
  set_merge_inputs(state.merge, format, draw.date);
  for (auto& slot : state.numeri)
    slot.clear();
  for (std::size_t i = 0; i < draw.numbers.size(); ++i)
    state.numeri[i + 1] = draw.numbers[i];
}

// Merges the draws and writes the archive once. Throws ArchiveError when the archive
// cannot take a draw, after storing the draws that came before it.
void merge_draws(const FolderSession& session, WindowState& state, ImportHost& host,
                 const Target& target, const std::vector<TextDraw>& draws, bool& stored) {
  const bool bump_counter = target.kind == ImportKind::kLottoText;
  std::optional<ArchiveMerge> merge;
  std::int64_t added = 0;

  // The archive and "14" in one all-or-nothing step.
  auto store = [&] {
    if (!merge || merge->pending_count() == 0)
      return;
    ArchiveTransaction transaction(session);
    const CounterBump counter(state.lists.File2, bump_counter ? added : 0);
    counter.add_to(transaction);
    transaction.include(*merge, bump_counter ? ArchiveTransaction::Game::kLotto
                                             : ArchiveTransaction::Game::kSuperEnalotto);
    transaction.commit();
    stored = true;
  };

  try {
    for (const TextDraw& draw : draws) {
      ++state.counters.estrazioni_analizzate;
      if (!merge) {
        merge.emplace(target.file, target.format.record_length);
        merge->reserve(draws.size());
      }
      set_inputs(state, target.format, draw);
      refuse_conflicting_draw(*merge, state.merge, state.numeri);
      if (inserisci_estrazione(*merge, state.merge, state.numeri, state.counters,
                               CountInserted::kYes)) {
        ++added;
      }
      host.progress.show_total_progress(draw.progress);
    }
  } catch (const DrawConflictError&) {
    throw;  // a conflict changes nothing
  } catch (const ArchiveError&) {
    store();
    throw;
  }
  store();
}

// The archive a text import writes, chosen from the lists as they are now.
Target lotto_target(const WindowState& state) {
  // The ten-wheel archive is the target whenever "00" is not listed, listed or not: a
  // missing "10" then stops the run as a missing archive.
  const auto format = *select_lotto_archive(!state.lists.flnaz.empty(), true);
  const FileList& list = state.lists.flnaz.empty() ? state.lists.dieci : state.lists.flnaz;
  const std::filesystem::path file =
      list.empty() ? state.archive_folder / kLotto10ArchiveName : list.first_path();
  return Target{format, file, ImportKind::kLottoText};
}

Target super_enalotto_target(const WindowState& state) {
  const FileList& list = state.lists.super;
  const std::filesystem::path file =
      list.empty() ? state.archive_folder / kSuperEnalottoArchiveName : list.first_path();
  return Target{super_enalotto_archive(), file, ImportKind::kSuperEnalottoText};
}

// What the archive knows of its game's draws. An archive that cannot be read stops the
// import here, with its reason: no date of the text could be checked against it.
ArchiveFacts facts_of(const Target& target) {
  return ArchiveFacts::of_archive(read_small_file(target.file, kLargestArchiveBytes),
                                  target.format.record_length);
}

ResultsReading read_text(const std::string& text, const Target& target) {
  const words::Game game =
      target.kind == ImportKind::kLottoText ? words::Game::kLotto : words::Game::kSuperEnalotto;
  return read_results_text(text, game, target.format.wheels, facts_of(target));
}

std::vector<TextDraw> as_text_draws(const std::vector<ProposedDraw>& draws, std::size_t length) {
  std::vector<TextDraw> stored;
  for (const ProposedDraw& draw : draws)
    stored.push_back(TextDraw{*draw.date, draw.numbers, text_progress(draw.end + 1, length)});
  return stored;
}

// The archive the draws go into, as the folder is now: an archive added since the
// window opened is the one they go into, as with the update files.
Target current_target(WindowState& state, ImportKind kind) {
  state.lists.refresh();
  return kind == ImportKind::kLottoText ? lotto_target(state) : super_enalotto_target(state);
}

// Stores the draws under a new hold of the folder, looking at it afresh (what is
// already there, what differs), then rebuilds the delay files. False when it ended on
// an error, which was said.
bool store_draws(WindowState& state, ImportHost& host, ImportKind kind,
                 const std::vector<TextDraw>& draws) {
  HeldFolder held(state, host);
  const Target target = current_target(state, kind);
  const bool delays_were_stale = delay_files_need_rebuild(state.archive_folder);
  bool stored = false;
  std::optional<std::string> failure;
  try {
    merge_draws(held.session(), state, held.host(), target, draws, stored);
  } catch (const std::exception& error) {
    failure = describe_failure(error);
  }
  // Draws stored before a failure stay: the delay files must follow them. What was
  // stored becomes final with the delay files' names, or on its own.
  const bool lotto_changed = stored && kind == ImportKind::kLottoText;
  const bool rebuild = lotto_changed || delays_were_stale;
  const bool delays_ok = !rebuild || host.finish.aggiorna_ritardi(state, held.host().messages);
  if (stored && !(lotto_changed && delays_ok))
    finish_import_steps(held.session().folder());
  if (failure)
    show_archive_failure(held.host().messages, *failure);
  return !failure && delays_ok;
}

// What the text gives to store.
struct TextOutcome {
  std::vector<TextDraw> draws;
  std::size_t already_stored = 0;  // draws the archive holds under another date
};

// The draws to store: those the text states in the usual shape, or those the user
// confirmed, asked with the folder free. Nothing when there is none or the user stored
// none (`report` says which).
TextOutcome draws_to_store(WindowState& state, ImportHost& host, ImportKind kind,
                           const std::string& text, ClipboardImportReport& report) {
  ResultsReading reading;
  int wheels = 0;
  {
    HeldFolder held(state, host);
    const Target target = current_target(state, kind);
    wheels = target.format.wheels;
    reading = read_text(text, target);
  }
  TextOutcome outcome;
  outcome.already_stored = reading.already_stored.size();
  state.reading_notes = reading_notes(reading);
  if (reading.draws.empty())
    return outcome;
  const bool ask = !reading.stated_by_the_page ||
                   (host.confirmation && host.confirmation->checks_every_reading());
  if (!ask) {
    outcome.draws = as_text_draws(reading.draws, text.size());
    return outcome;
  }
  // Without anyone to ask, nothing that needs a confirmation is stored.
  auto confirmed = host.confirmation ? host.confirmation->confirm(kind, wheels, reading.draws)
                                     : std::optional<std::vector<TextDraw>>();
  if (!confirmed || confirmed->empty()) {
    report.cancelled = host.confirmation != nullptr;
    state.reading_notes.clear();
    return {};
  }
  outcome.draws = std::move(*confirmed);
  return outcome;
}

void show_data_message(ImportHost& host) {
  host.messages.show_message(kDataMessageText, kTitle, MessageIcon::kExclamation);
}

ClipboardImportReport run_clipboard_import(WindowState& state, ImportHost& host,
                                           Clipboard& clipboard, ImportKind kind) {
  ClipboardImportReport report;
  if (state.import_running)
    return report;
  RunningImport running(state.import_running);
  report.started = true;

  state.counters.estrazioni_analizzate = 0;
  state.counters.estrazioni_inserite = 0;
  state.counters.estrazioni_presenti = 0;
  state.counters.archivio_aggiornato = false;
  state.reading_notes.clear();
  try {
    const std::string text = clipboard.text();
    if (text.empty()) {
      report.data_message = true;
      show_data_message(host);
      return report;
    }
    const TextOutcome outcome = draws_to_store(state, host, kind, text, report);
    if (report.cancelled) {
      host.progress.show_total_progress(0);
      return report;
    }
    if (outcome.draws.empty() && outcome.already_stored == 0) {
      host.pointer.set_busy(false);
      report.data_message = true;
      show_data_message(host);
      host.progress.show_total_progress(0);
      return report;
    }
    // Numbers the archive holds under another date are that draw: already present.
    state.counters.estrazioni_analizzate += static_cast<std::int64_t>(outcome.already_stored);
    state.counters.estrazioni_presenti += static_cast<std::int64_t>(outcome.already_stored);
    if (!outcome.draws.empty() && !store_draws(state, host, kind, outcome.draws)) {
      report.ended_on_error = true;
      host.pointer.set_busy(false);
      host.progress.show_total_progress(0);
      return report;
    }
    if (kind == ImportKind::kSuperEnalottoText)
      host.progress.show_total_progress(100);
    host.finish.run_after_update_actions(state, kind, UpdateFilesOutcome{});
  } catch (const std::exception& failure) {
    report.ended_on_error = true;
    show_archive_failure(host.messages, describe_failure(failure));
    host.pointer.set_busy(false);
    host.progress.show_total_progress(0);
  }
  return report;
}

}  // namespace

ClipboardImportReport acqtel_Click(WindowState& state, ImportHost& host, Clipboard& clipboard) {
  return run_clipboard_import(state, host, clipboard, ImportKind::kLottoText);
}

ClipboardImportReport CLIPSUPER_Click(WindowState& state, ImportHost& host, Clipboard& clipboard) {
  return run_clipboard_import(state, host, clipboard, ImportKind::kSuperEnalottoText);
}

}  // namespace trevanto
