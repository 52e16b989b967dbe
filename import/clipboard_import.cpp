#include "import/clipboard_import.h"

#include <optional>

#include "acquire/archive_facts.h"
#include "acquire/results_reading.h"
#include "archive/archive_error.h"
#include "archive/durable_file.h"
#include "archive/stored_records.h"
#include "import/draw_confirmation.h"
#include "import/held_folder.h"
#include "import/running_import.h"
#include "import/text_draws_store.h"

namespace trevanto {
namespace {

// What the archive knows of its game's draws. An archive that cannot be read stops the
// import here, with its reason: no date of the text could be checked against it.
ArchiveFacts facts_of(const TextTarget& target) {
  return ArchiveFacts::of_archive(read_small_file(target.file, kLargestArchiveBytes),
                                  target.format.record_length);
}

ResultsReading read_text(const std::string& text, const TextTarget& target) {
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
    const TextTarget target = current_text_target(state, kind);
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
    if (!outcome.draws.empty()) {
      const Replacements agreed = ask_replacements(state, host, kind, outcome.draws);
      const StoredTextDraws stored = store_text_draws(state, host, kind, outcome.draws, agreed);
      if (!stored.ok) {
        report.ended_on_error = true;
        report.conflict = stored.conflict;
        host.pointer.set_busy(false);
        host.progress.show_total_progress(0);
        return report;
      }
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
