#include "cli/cli_confirmation.h"

#include <algorithm>
#include <iomanip>

#include "archive/record_format.h"

namespace trevanto {

std::optional<std::vector<TextDraw>> CliConfirmation::confirm(
    ImportKind kind, int wheels, const std::vector<ProposedDraw>& draws) {
  out_ << "[Estrazioni riconosciute] La lettura tollerante del testo ha riconosciuto "
       << draws.size() << (draws.size() == 1 ? " estrazione:" : " estrazioni:") << '\n';
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const ProposedDraw& draw = draws[i];
    out_ << "  " << i + 1 << ") data: " << (draw.date ? display_date(*draw.date) : "(mancante)");
    if (draw.origin == DateOrigin::kToCheck)
      out_ << " (da verificare: "
           << (draw.note.empty() ? "il testo non la lega all'estrazione" : draw.note) << ")";
    else if (draw.origin == DateOrigin::kCalendar)
      out_ << " ("
           << (draw.note.empty() ? "proposta: la prossima estrazione dopo l'ultima in archivio"
                                 : draw.note)
           << ")";
    if (kind == ImportKind::kLottoText) {
      out_ << '\n';
      for (int w = 0; w < wheels; ++w) {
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
  if (!yes_) {
    out_ << "Nessuna estrazione inserita: per inserirle ripetere il comando con --yes.\n";
    return std::nullopt;
  }
  // Stored as they stand only dates the text ties to the draw; any other needs --date,
  // and one --date cannot be the date of two draws.
  auto stated = [](const ProposedDraw& draw) {
    return draw.date && draw.origin == DateOrigin::kStated;
  };
  const auto undated = std::count_if(draws.begin(), draws.end(),
                                     [&](const ProposedDraw& draw) { return !stated(draw); });
  if (date_ && undated > 1) {
    out_ << "--date vale per una sola estrazione, ma " << undated
         << " estrazioni non hanno una data. Nessuna estrazione inserita.\n";
    return std::nullopt;
  }
  std::vector<TextDraw> confirmed;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const std::optional<DrawDate> date = stated(draws[i]) ? draws[i].date : date_;
    if (!date) {
      out_ << "Manca la data dell'estrazione " << i + 1
           << ": indicarla con --date GG/MM/AAAA. Nessuna estrazione inserita.\n";
      return std::nullopt;
    }
    confirmed.push_back(
        TextDraw{*date, draws[i].numbers, static_cast<int>((i + 1) * 100 / draws.size())});
  }
  return confirmed;
}

}  // namespace trevanto
