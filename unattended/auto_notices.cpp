/*
 * Builds the Italian notices of unattended runs from draw dates and failure reasons, and fits a
 * run's notices into the desktop's byte limit. dates_text names up to kDatesNamed dates, joined by
 * commas and a final " e ", or else gives their count and the first and last. of_the_game puts the
 * game's name into that phrase, and the missing-draw notices build on it. desktop_text falls back
 * in three steps: every notice whole, then each one's first sentence with a pointer to the log,
 * then the count and the first notice's first sentence cut to fit.
 */
#include "unattended/auto_notices.h"

#include "acquire/draw_days.h"
#include "acquire/reading_words.h"
#include "archive/utf8_text.h"

namespace trevanto {
namespace {

// At most this many dates named one by one in a notice.
constexpr std::size_t kDatesNamed = 6;

// Ends any shortened desktop text, sending the reader to the log for the whole notices.
constexpr const char* kSeeTheLog = "Il resto nel registro (auto.log).";

// "l'estrazione di …" as "l'estrazione del Lotto di …".
std::string of_the_game(const std::vector<DrawDate>& dates, const std::string& game, Moment now) {
  std::string text = dates_text(dates, now);
  // The split point depends on the form dates_text chose. Past kDatesNamed the text is "N
  // estrazioni, da …", so the game goes before ", da ". Otherwise it goes before the " di " of
  // "l'estrazione di …". For example, two dates give "le estrazioni del Lotto di A e B".
  const std::size_t at = text.find(dates.size() > kDatesNamed ? ", da " : " di ");
  return text.substr(0, at) + " del " + game + text.substr(at);
}

// The first sentence of a notice: up to its first full stop before a blank.
std::string first_sentence(const std::string& notice) {
  // Only a full stop followed by a blank ends the sentence, and the stop is kept (end + 1). A
  // notice with no such stop is returned whole.
  const std::size_t end = notice.find(". ");
  return end == std::string::npos ? notice : notice.substr(0, end + 1);
}

}  // namespace

std::string dates_text(const std::vector<DrawDate>& dates, Moment now) {
  if (dates.size() > kDatesNamed) {
    return std::to_string(dates.size()) + " estrazioni, da " + draw_day_text(dates.front(), now) +
           " a " + draw_day_text(dates.back(), now);
  }
  // The article follows the count. An empty vector gives "le estrazioni di " with no dates after
  // it.
  std::string text = dates.size() == 1 ? "l'estrazione di " : "le estrazioni di ";
  for (std::size_t i = 0; i < dates.size(); ++i) {
    if (i > 0)
      text += i + 1 == dates.size() ? " e " : ", ";
    text += draw_day_text(dates[i], now);
  }
  return text;
}

std::string draws_added_notice(const std::vector<DrawDate>& added, Moment now) {
  return std::string(added.size() == 1 ? "Lotto: aggiunta " : "Lotto: aggiunte ") +
         dates_text(added, now) + ".";
}

std::string lotto_missing_notice(const std::vector<DrawDate>& missing, Moment now) {
  std::string text = of_the_game(missing, "Lotto", now);
  // Capitalises only an ASCII lowercase first letter. The count form, which starts with a digit,
  // is left as it is.
  if (text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  const bool one = missing.size() == 1;
  return text + " " + (one ? "non è" : "non sono") +
         " ancora nello storico ufficiale: " + (one ? "arriverà" : "arriveranno") +
         " con un prossimo aggiornamento, o copiare la pagina dei risultati e premere LOTTO.";
}

std::string super_enalotto_missing_notice(const std::vector<DrawDate>& missing, Moment now) {
  const bool one = missing.size() == 1;
  return std::string(one ? "Manca " : "Mancano ") + of_the_game(missing, "SuperEnalotto", now) +
         ": copiare " + (one ? "la pagina dei risultati" : "le pagine dei risultati") +
         " e premere SUPER ENALOTTO.";
}

std::string lotto_missing_reminder(const std::vector<DrawDate>& missing, Moment now) {
  const bool one = missing.size() == 1;
  return std::string(one ? "Manca " : "Mancano ") + of_the_game(missing, "Lotto", now) +
         ": scaricare lo storico ufficiale (tasto destro sulla finestra) o copiare " +
         (one ? "la pagina dei risultati" : "le pagine dei risultati") + " e premere LOTTO.";
}

std::string history_stalled_notice(const DrawDate& expected, const DrawDate& newest, Moment now) {
  return "Lo storico ufficiale del Lotto non ha ancora l'estrazione di " +
         draw_day_text(expected, now) +
         ": forse non viene più aggiornato; le estrazioni si possono copiare dalle pagine dei "
         "risultati (LOTTO). La sua ultima estrazione è quella di " +
         draw_day_text(newest, now) + ".";
}

std::string address_moved_notice(const std::string& reason) {
  return "L'indirizzo dello storico ufficiale del Lotto potrebbe essere cambiato: indicarne "
         "un altro con \"Indirizzo dello storico…\" nel menu del tasto destro, o con "
         "trevanto-cli schedule on --url INDIRIZZO. " +
         reason + ".";
}

std::string failing_notice(const std::string& reason) {
  return "Da due giorni lo storico ufficiale del Lotto non si può scaricare: " + reason + ".";
}

std::string folder_gone_notice(const std::string& folder) {
  return "L'aggiornamento automatico è fermo: la cartella degli archivi non c'è più "
         "(rinominata, spostata o su un disco scollegato). Sceglierne un'altra o spegnerlo "
         "(\"Aggiorna da solo dopo ogni estrazione\"). La cartella era \"" +
         folder + "\".";
}

std::string no_archive_notice(const std::string& folder) {
  return "L'aggiornamento automatico non ha nulla da aggiornare: nella cartella non c'è "
         "l'archivio del Lotto (\"00\" o \"10\"). Sceglierne un'altra o spegnerlo. La "
         "cartella è \"" +
         folder + "\".";
}

std::string ignored_wait_notice(const std::string& retry_after) {
  return "Il server dello storico ha chiesto di aspettare più di 7 giorni: non se ne tiene "
         "conto, e la prossima esecuzione chiede di nuovo. Aveva scritto \"" +
         retry_after + "\".";
}

std::string desktop_text(const std::vector<std::string>& notices, std::size_t limit) {
  std::string all;
  for (const std::string& notice : notices)
    all += (all.empty() ? "" : "\n") + valid_utf8(notice);
  // First choice: every notice whole, when the joined bytes fit limit.
  if (all.size() <= limit)
    return all;
  std::string firsts;
  for (const std::string& notice : notices)
    firsts += first_sentence(valid_utf8(notice)) + "\n";
  // Second choice: each notice's first sentence on its own line. The trailing newline after the
  // last sentence separates it from kSeeTheLog.
  if (firsts.size() + std::string_view(kSeeTheLog).size() <= limit)
    return firsts + kSeeTheLog;
  // Last resort: the count, shown only for more than one notice, and the first notice's first
  // sentence. cut_utf8 cuts that sentence to the bytes left after the count and the blank-led
  // tail.
  const std::string count =
      notices.size() > 1 ? std::to_string(notices.size()) + " avvisi di TREVANTO. " : std::string();
  const std::string tail = std::string(" ") + kSeeTheLog;
  return count +
         cut_utf8(first_sentence(valid_utf8(notices.front())), limit - count.size() - tail.size()) +
         tail;
}

}  // namespace trevanto
