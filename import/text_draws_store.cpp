#include "import/text_draws_store.h"

#include <chrono>
#include <optional>

#include "archive/archive_error.h"
#include "archive/archive_transaction.h"
#include "archive/delay_files.h"
#include "archive/record_format.h"
#include "import/draw_confirmation.h"
#include "import/held_folder.h"
#include "import/merge_steps.h"
#include "import/text_draw_record.h"

namespace trevanto {
namespace {

void set_inputs(WindowState& state, const ArchiveFormat& format, const TextDraw& draw) {
  set_merge_inputs(state.merge, format, draw.date);
  for (auto& slot : state.numeri)
    slot.clear();
  for (std::size_t i = 0; i < draw.numbers.size(); ++i)
    state.numeri[i + 1] = draw.numbers[i];
}

// The record of the draw in the merge inputs, as the archive keeps it.
std::string record_of(const WindowState& state) {
  std::string record = state.merge.day_text + state.merge.month_text + state.merge.year_text;
  for (int k = 1; k <= state.merge.number_count; ++k)
    record += state.numeri[static_cast<std::size_t>(k)];
  return record;
}

std::int64_t seconds_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// What merge_draws did.
struct Merged {
  bool stored = false;
  std::vector<TextDrawNote> noted;  // the draws written, to note as coming from a text
  std::string noting_failed;        // why they could not be noted
};

// Notes the draws about to be written as coming from a text. Before the archive: a
// note whose draw a cut kept from the archive is never matched (the archive holds
// other bytes), while a draw written and not noted could no longer be put right by the
// official history.
void note_before_storing(const FolderSession& session, Merged& merged) {
  try {
    note_text_draws(session.folder(), merged.noted);
  } catch (const std::exception& error) {
    merged.noting_failed = describe_failure(error);
  }
}

// Merges the draws and writes the archive once. Throws ArchiveError when the archive
// cannot take a draw, after storing the draws that came before it; DrawConflictError,
// storing nothing, for a conflict not agreed to.
void merge_draws(const FolderSession& session, WindowState& state, ImportHost& host,
                 const TextTarget& target, const std::vector<TextDraw>& draws,
                 const Replacements& replacements, Merged& merged) {
  const bool bump_counter = target.kind == ImportKind::kLottoText;
  std::optional<ArchiveMerge> merge;
  std::int64_t added = 0;
  std::vector<std::string> replaced;

  // The archive and "14" in one all-or-nothing step.
  auto store = [&] {
    if (!merge || !merge->has_changes())
      return;
    note_before_storing(session, merged);
    ArchiveTransaction transaction(session);
    const CounterBump counter(state.lists.File2, bump_counter ? added : 0);
    counter.add_to(transaction);
    transaction.include(*merge, bump_counter ? ArchiveTransaction::Game::kLotto
                                             : ArchiveTransaction::Game::kSuperEnalotto);
    transaction.commit();
    merged.stored = true;
    state.counters.archivio_aggiornato = true;
    for (const std::string& date : replaced) {
      state.reading_notes.push_back("Estrazione del " + date +
                                    " sostituita con i numeri del testo.");
    }
  };

  const std::string archive_name = path_text(target.file.filename());
  try {
    for (const TextDraw& draw : draws) {
      ++state.counters.estrazioni_analizzate;
      if (!merge) {
        merge.emplace(target.file, target.format.record_length);
        merge->reserve(draws.size());
      }
      set_inputs(state, target.format, draw);
      if (const auto conflict = conflict_of(*merge, state.merge, state.numeri)) {
        settle_conflict(*merge, *conflict, replacements);
        replaced.push_back(display_date(conflict->date));
        merged.noted.push_back({archive_name, conflict->fresh, seconds_now()});
      } else if (inserisci_estrazione(*merge, state.merge, state.numeri, state.counters,
                                      CountInserted::kYes)) {
        ++added;
        merged.noted.push_back({archive_name, record_of(state), seconds_now()});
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

}  // namespace

TextTarget current_text_target(WindowState& state, ImportKind kind) {
  state.lists.refresh();
  if (kind == ImportKind::kSuperEnalottoText) {
    const FileList& list = state.lists.super;
    const std::filesystem::path file =
        list.empty() ? state.archive_folder / kSuperEnalottoArchiveName : list.first_path();
    return TextTarget{super_enalotto_archive(), file, kind};
  }
  // The ten-wheel archive is the target whenever "00" is not listed, listed or not.
  const auto format = *select_lotto_archive(!state.lists.flnaz.empty(), true);
  const FileList& list = state.lists.flnaz.empty() ? state.lists.dieci : state.lists.flnaz;
  const std::filesystem::path file =
      list.empty() ? state.archive_folder / kLotto10ArchiveName : list.first_path();
  return TextTarget{format, file, kind};
}

Replacements ask_replacements(WindowState& state, ImportHost& host, ImportKind kind,
                              const std::vector<TextDraw>& draws) {
  if (!host.confirmation)
    return {};
  std::vector<DrawConflict> conflicts;
  try {
    HeldFolder held(state, host);
    const TextTarget target = current_text_target(state, kind);
    ArchiveMerge merge(target.file, target.format.record_length);
    for (const TextDraw& draw : draws) {
      set_inputs(state, target.format, draw);
      if (const auto conflict = conflict_of(merge, state.merge, state.numeri))
        conflicts.push_back(*conflict);
    }
  } catch (const std::exception&) {
    return {};  // the storing finds the same trouble and says it
  }
  Replacements agreed;
  for (const DrawConflict& conflict : conflicts) {
    if (host.confirmation->replace_stored_draw(conflict_text(conflict)))
      agreed.emplace(date_key(conflict.date), conflict.stored);
  }
  return agreed;
}

StoredTextDraws store_text_draws(WindowState& state, ImportHost& host, ImportKind kind,
                                 const std::vector<TextDraw>& draws,
                                 const Replacements& replacements) {
  StoredTextDraws outcome;
  HeldFolder held(state, host);
  const TextTarget target = current_text_target(state, kind);
  const bool delays_were_stale = delay_files_need_rebuild(state.archive_folder);
  Merged merged;
  std::optional<std::string> failure;
  try {
    merge_draws(held.session(), state, held.host(), target, draws, replacements, merged);
  } catch (const DrawConflictError& conflict) {
    outcome.conflict = true;
    // A conflict is no damage of the archive: said on its own, without the words
    // about damaged or missing files.
    held.host().messages.show_message(conflict.what(), kTitle, MessageIcon::kExclamation);
  } catch (const std::exception& error) {
    failure = describe_failure(error);
  }
  if (merged.stored && !merged.noting_failed.empty()) {
    held.host().messages.show_message(
        "Le estrazioni sono state inserite, ma non annotate come prese da un testo: " +
            merged.noting_failed,
        kTitle, MessageIcon::kExclamation);
  }
  // Draws stored before a failure stay: the delay files must follow them. What was
  // stored becomes final with the delay files' names, or on its own.
  const bool lotto_changed = merged.stored && kind == ImportKind::kLottoText;
  const bool rebuild = lotto_changed || delays_were_stale;
  const bool delays_ok = !rebuild || host.finish.aggiorna_ritardi(state, held.host().messages);
  if (merged.stored && !(lotto_changed && delays_ok))
    finish_import_steps(held.session().folder());
  if (failure)
    show_archive_failure(held.host().messages, *failure);
  outcome.ok = !failure && !outcome.conflict && delays_ok;
  return outcome;
}

}  // namespace trevanto
