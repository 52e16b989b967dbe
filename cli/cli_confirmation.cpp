/*
 * Prints the draws a text proposes, checks a typed --date against the dates the text gives, and
 * turns the proposal into the draws to store. confirm is the entry point. It always prints the
 * list first and stops unless --yes was given. It then lets date_refused veto the typed date. Only
 * after that does it give each draw a date, its stated one or else the typed one, and it stores
 * nothing if any draw is still undated. replace_stored_draw is answered separately, when storing
 * meets an archive date that holds other numbers.
 */
#include "cli/cli_confirmation.h"

#include <algorithm>
#include <iomanip>

#include "acquire/draw_days.h"
#include "acquire/reading_words.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

// Only a date with origin kStated counts as given. A kToCheck or kGuess date leaves the draw
// undated for date_refused and confirm, even when a date is present.
bool stated(const ProposedDraw& draw) {
  return draw.date && draw.origin == DateOrigin::kStated;
}

// What the text gives for a draw, as the user reads it: "14/03/2026", or "14/03"
// without the year.
std::string text_date_text(const DrawDate& date) {
  // A year of 0 marks a date that the text gives without its year.
  return date.year != 0 ? display_date(date) : display_day_month(date);
}

// Whether a typed date can be the one the text gives (only its day and month when the
// text gives no year).
bool agrees(const DrawDate& typed, const DrawDate& given) {
  // With a given date of 14/03 (year 0), a typed 14/03/2026 agrees and 15/03/2026 does not. With a
  // given 14/03/2025, a typed 14/03/2026 does not agree.
  return typed.day == given.day && typed.month == given.month &&
         (given.year == 0 || typed.year == given.year);
}

// "martedì 12/03/2024".
std::string weekday_and_date(const DrawDate& date) {
  return words::weekday_name(weekday_of(date)) + " " + display_date(date);
}

// A date of the text with the words it came from and, when it is to check, why.
std::string date_line(const ProposedDraw& draw) {
  // Stated and to-check dates are shown as the draw's date. A guess is shown only as a suggestion
  // after "(mancante)", so the user can see it is not taken as given.
  if (draw.date && draw.origin != DateOrigin::kGuess) {
    std::string line = "data: " + weekday_and_date(*draw.date);
    if (!draw.source.empty())
      line += ", da " + draw.source;
    if (draw.origin == DateOrigin::kToCheck)
      line += " (da verificare: " +
              (draw.note.empty() ? std::string("il testo non la lega all'estrazione") : draw.note) +
              ")";
    return line;
  }
  std::string line = "data: (mancante)";
  if (draw.origin == DateOrigin::kGuess && draw.date) {
    line += "; ipotesi, da dare con --date se giusta: " + weekday_and_date(*draw.date);
    if (!draw.source.empty())
      line += ", da " + draw.source;
    if (!draw.note.empty())
      line += " (" + draw.note + ")";
  } else if (!draw.note.empty()) {
    line += " (" + draw.note + ")";
  }
  return line;
}

}  // namespace

void CliConfirmation::print(ImportKind kind, int wheels, const std::vector<ProposedDraw>& draws) {
  out_ << "[Estrazioni riconosciute] Il testo contiene " << draws.size()
       << (draws.size() == 1 ? " estrazione" : " estrazioni") << " da confermare:\n";
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const ProposedDraw& draw = draws[i];
    // Draws are numbered from 1, the same numbers the refusal and missing-date messages use.
    out_ << "  " << i + 1 << ") " << date_line(draw);
    if (kind == ImportKind::kLottoText) {
      out_ << '\n';
      for (int w = 0; w < wheels; ++w) {
        // Lotto numbers lie wheel after wheel, so the k-th number of wheel w is at index w *
        // kNumbersPerWheel + k.
        out_ << "     " << std::left << std::setw(10) << kWheelNames[static_cast<std::size_t>(w)];
        for (int k = 0; k < kNumbersPerWheel; ++k) {
          out_ << ' ' << draw.numbers[static_cast<std::size_t>(w * kNumbersPerWheel + k)];
        }
        out_ << '\n';
      }
    } else {
      out_ << "  ";
      for (int k = 0; k < kSuperEnalottoSix; ++k)
        out_ << draw.numbers[static_cast<std::size_t>(k)] << ' ';
      out_ << " Jolly " << draw.numbers[kJollyIndex] << "  SuperStar " << draw.numbers[kSuperIndex]
           << '\n';
    }
  }
}

std::optional<std::string> CliConfirmation::date_refused(
    const std::vector<ProposedDraw>& draws) const {
  // Called only when date_ holds a value, because confirm checks that first.
  const std::string typed = "--date " + display_date(*date_);
  std::vector<std::size_t> undated;
  std::string stated_dates;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    if (!stated(draws[i])) {
      undated.push_back(i);
      continue;
    }
    stated_dates += (stated_dates.empty() ? "" : ", ") + display_date(*draws[i].date);
  }
  // With two or more undated draws, one typed date cannot say which draw it belongs to.
  if (undated.size() > 1) {
    return "--date vale per una sola estrazione, ma " + std::to_string(undated.size()) +
           " estrazioni non hanno una data.";
  }
  // A typed date equal to a stated one is accepted only as a repeat when nothing is undated.
  // Otherwise it would put a second draw on that same date.
  for (std::size_t i = 0; i < draws.size(); ++i) {
    if (stated(draws[i]) && *draws[i].date == *date_) {
      if (undated.empty())
        return std::nullopt;  // the date the text states, typed again
      return typed + " è già la data dell'estrazione " + std::to_string(i + 1) + ".";
    }
  }
  // Every draw is stated and none matches, so the typed date contradicts the text.
  if (undated.empty())
    return typed + " non è la data che il testo dà (" + stated_dates + ").";
  const ProposedDraw& draw = draws[undated.front()];
  // Exactly one draw is undated here. If the text seems to give it a date, the typed date must
  // agree with it. Without a text_date, any typed date is taken.
  if (draw.text_date && !agrees(*date_, *draw.text_date)) {
    return typed + " non corrisponde alla data che il testo sembra dare all'estrazione " +
           std::to_string(undated.front() + 1) + " (" + text_date_text(*draw.text_date) + ").";
  }
  return std::nullopt;
}

bool CliConfirmation::replace_stored_draw(const std::string& conflict) {
  if (!replace_)
    return false;
  std::string shown = conflict;
  // Each CRLF becomes LF by erasing its '\r'. Searching again from the same position works because
  // the '\n' has moved into that place.
  for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at))
    shown.erase(at, 1);
  out_ << shown << "\nSostituita con i numeri del testo (--replace).\n";
  return true;
}

std::optional<std::vector<TextDraw>> CliConfirmation::confirm(
    ImportKind kind, int wheels, const std::vector<ProposedDraw>& draws) {
  print(kind, wheels, draws);
  // Without --yes nothing is stored, but the list has already been printed so the user can check
  // it before repeating the command.
  if (!yes_) {
    out_ << "Nessuna estrazione inserita: per inserirle ripetere il comando con --yes.\n";
    return std::nullopt;
  }
  if (date_) {
    if (const auto refused = date_refused(draws)) {
      out_ << *refused << " Nessuna estrazione inserita.\n";
      return std::nullopt;
    }
  }
  std::vector<TextDraw> confirmed;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    // A stated date wins over --date. date_refused has already made sure the typed date is used
    // only by the single undated draw.
    const std::optional<DrawDate> date = stated(draws[i]) ? draws[i].date : date_;
    if (!date) {
      out_ << "Manca la data dell'estrazione " << i + 1;
      // A to-check date appears only as a hint in the message and is never stored.
      if (draws[i].date && draws[i].origin == DateOrigin::kToCheck)
        out_ << " (il testo fa pensare a " << weekday_and_date(*draws[i].date)
             << ", da verificare)";
      out_ << ": indicarla con --date GG/MM/AAAA. Nessuna estrazione inserita.\n";
      return std::nullopt;
    }
    // The third field is the share of the batch done, in percent. With 3 draws, (i+1)*100/3 gives
    // 33, 66 and 100.
    confirmed.push_back(
        TextDraw{*date, draws[i].numbers, static_cast<int>((i + 1) * 100 / draws.size())});
  }
  return confirmed;
}

}  // namespace trevanto
