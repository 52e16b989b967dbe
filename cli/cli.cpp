/*
 * Parses the trevanto-cli command line and runs the chosen command on the archive folder. parse
 * walks the arguments once: parse_option takes options with their values, and parse_word places
 * the command, its file and the schedule action. check_combination then refuses options that do
 * not fit the command. run_cli answers help and version before any folder is touched, resolves the
 * archive folder, and sends auto and schedule to their own runners before pointing the archive
 * lists at the folder. The import commands then share one ImportHost built over the TerminalHost.
 */
#include "cli/cli.h"

#include <optional>
#include <set>

#include <iostream>
#include <iterator>

#include "acquire/results_text.h"
#include "archive/archive_error.h"
#include "archive/durable_file.h"
#include "archive/folder_session.h"
#include "cli/archive_commands.h"
#include "cli/auto_commands.h"
#include "cli/cli_confirmation.h"
#include "cli/terminal_host.h"
#include "import/clipboard_import.h"
#include "import/closing_message.h"
#include "import/delay_rebuild.h"
#include "import/dropped_file.h"
#include "import/folder_recovery.h"
#include "import/history_import.h"
#include "import/update_import.h"
#include "platform/settings_files.h"
#include "platform/user_folders.h"
#include "unattended/auto_run.h"

namespace trevanto {
namespace {

// Printed as it stands for --help or -h. Its lists of options and exit statuses describe what
// parse, check_combination and run_cli accept and return.
constexpr const char* kHelp =
    R"(Uso: trevanto-cli [--folder CARTELLA] update
       trevanto-cli [--folder CARTELLA] lotto [--yes] [--date GG/MM/AAAA] [--replace]
                    [FILE|-]
       trevanto-cli [--folder CARTELLA] superenalotto [--yes] [--date GG/MM/AAAA]
                    [--replace] [FILE|-]
       trevanto-cli [--folder CARTELLA] delays
       trevanto-cli [--folder CARTELLA] history [--replace] FILE
       trevanto-cli [--folder CARTELLA] download [--url INDIRIZZO] [--replace]
       trevanto-cli [--folder CARTELLA] auto [--url INDIRIZZO]
                    [--senza-superenalotto]
       trevanto-cli [--folder CARTELLA] schedule on [--url INDIRIZZO]
                    [--senza-superenalotto]
       trevanto-cli [--folder CARTELLA] schedule off [--all] | status
       trevanto-cli [--folder CARTELLA] check [--repair] [--storico FILE]
       trevanto-cli --help | --version

Aggiorna gli archivi delle estrazioni (Lotto "00" o "10", SuperEnalotto "SE")
della cartella archivi, come fa la finestra di TREVANTO ESTRAZIONI 32.

Comandi:
  update      acquisisce le estrazioni dai file di aggiornamento (*.qze) della
              cartella archivi: ogni estrazione mancante viene inserita in ordine
              di data, quelle già presenti vengono contate; il contatore "14"
              cresce di una unità per ogni estrazione del Lotto inserita. Un file
              non conforme viene segnalato e saltato. I file di aggiornamento non
              vengono cancellati.
  lotto [FILE]
              acquisisce le estrazioni del Lotto dal testo di una pagina di
              risultati (il testo che nella finestra si copia negli appunti),
              letto da FILE o, senza FILE o con "-", dallo standard input.
  superenalotto [FILE]
              lo stesso per le estrazioni del SuperEnalotto.
              Il testo è letto come UTF-8. Alla fine il riepilogo conta le
              estrazioni analizzate, inserite e già presenti.
              Un'estrazione viene inserita subito solo quando un'etichetta ne
              dice la data e il calendario è d'accordo: le parole che ne
              presentano i numeri (la riga subito sopra, o la frase prima dei
              due punti) sono tutte da titolo di risultati ("Estrazione del
              Lotto di martedì 5 marzo 2019", "I numeri estratti ieri sera:"
              sotto la data della pagina) e nominano una sola data; quel giorno
              c'è estrazione e l'archivio (o il testo) ha l'estrazione
              precedente. Le date scritte altrove non contano. Le altre
              estrazioni vengono mostrate con il giorno e le parole da cui viene
              la data, e inserite solo con --yes (con --date per quella senza
              una data sicura). Numeri già in archivio con un'altra data
              contano come già presenti; numeri di statistiche o previsioni
              vengono lasciati fuori. Una data già in archivio con numeri
              diversi si cambia solo con --replace.
  delays      ricostruisce i file dei ritardi ("0"..."9", e "10" per la ruota
              NAZIONALE) dall'archivio del Lotto. update e lotto li
              ricostruiscono da sé quando inseriscono estrazioni del Lotto.
  history FILE
              completa l'archivio del Lotto con lo storico ufficiale delle
              estrazioni, com'è pubblicato (testo o zip): ogni data mancante
              viene inserita. Un'estrazione inserita da un testo copiato che lo
              storico contraddice viene corretta, e detto; ogni altra data
              presente con numeri diversi viene elencata (stato di uscita 1) e
              sostituita solo con --replace.
  download    scarica lo storico ufficiale del Lotto dal sito del gestore e
              completa l'archivio come history. La copia scaricata resta nella
              cartella della cache ("~/.cache/trevanto", su Windows
              "%LOCALAPPDATA%\TREVANTO"): la volta dopo si chiede al server se
              è cambiato, e se non lo è si usa la copia salvata. Se lo
              scaricamento non riesce, nessun archivio viene modificato.
  auto        l'aggiornamento automatico, come lo avvia la pianificazione:
              una sola richiesta condizionata dello storico ufficiale del
              Lotto (nessuna se il server ha chiesto di aspettare, al più
              7 giorni), poi l'acquisizione delle estrazioni nuove come
              download. Dice, una volta sola, le estrazioni aggiunte e quelle
              che mancano (del Lotto quando il server ha risposto senza di
              esse; del SuperEnalotto, da copiare dalla pagina dei risultati,
              salvo --senza-superenalotto), che l'indirizzo potrebbe essere
              cambiato, che la cartella non c'è più o non ha l'archivio, e due
              giorni di errori: una riga ciascuna sullo standard output e un
              avviso sul desktop. Se lo storico non è cambiato non tocca nulla
              e non scrive nulla. Stato e registro (auto.log, le ultime 200
              righe) in "~/.local/state/trevanto" (su Windows
              "%LOCALAPPDATA%\TREVANTO").
  schedule on | off | status
              attiva, spegne o descrive l'aggiornamento automatico della
              cartella: martedì, giovedì, venerdì e sabato alle 23:30 e ogni
              giorno alle 9:00 (su Linux ora italiana, su Windows ora del
              computer; fino a mezz'ora dopo a caso; una esecuzione persa a
              computer spento si recupera). Su Linux un timer di systemd
              dell'utente (trevanto-auto-ID.timer; senza systemd, a ogni
              accesso), su Windows un'attività dell'Utilità di pianificazione.
              Una pianificazione per cartella, più cartelle ciascuna con la
              sua; on rifiuta una cartella senza l'archivio del Lotto; off la
              toglie (--all: tutte); status le elenca con la prossima
              esecuzione, l'ultima e il suo esito, l'ultimo errore e le
              estrazioni che mancano, e registra di nuovo il programma se è
              stato spostato.
  check       controlla gli archivi ("00", "10", "SE") e i file dei ritardi:
              record interi, date valide e in ordine, numeri da 1 a 90, nessun
              numero ripetuto, JOLLY non tra i sei. Un problema per riga.

Opzioni:
  --yes              (lotto, superenalotto) inserisce le estrazioni da
                     confermare che hanno una data sicura; mai un'ipotesi.
  --date GG/MM/AAAA  (lotto, superenalotto) la data dell'unica estrazione il cui
                     testo non ne dà una sicura; rifiutata se non corrisponde
                     alla data che il testo sembra dare.
  --replace          (lotto, superenalotto) mette i numeri del testo al posto
                     di quelli di una data già in archivio con numeri diversi,
                     mostrando gli uni e gli altri; (history, download) i
                     numeri dello storico per le date che elenca. Il contatore
                     "14" non cambia.
  --repair           (check) ripara quanto si può senza tirare a indovinare:
                     taglia un record troncato, rimette i record in ordine di
                     data, toglie i record ripetuti byte per byte, ricostruisce
                     i ritardi. Prima salva una copia ("00.copia-AAAA-MM-GG").
  --storico FILE     (check) confronta l'archivio del Lotto con lo storico
                     ufficiale: date mancanti e estrazioni diverse.
  --senza-superenalotto
                     (auto, schedule on) non ricorda le estrazioni del
                     SuperEnalotto che mancano.
  --all              (schedule off) spegne le pianificazioni di tutte le
                     cartelle.
  --url INDIRIZZO    (download, auto, schedule on) scarica lo storico da un altro
                     indirizzo (https://,
                     o http:// se lo si scrive), ad esempio una copia su un
                     proprio server. Predefinito:
                     https://www.brightstarlottery.it/STORICO_ESTRAZIONI_LOTTO/storico.zip
  --folder CARTELLA  la cartella archivi. Senza questa opzione si usa la cartella
                     scritta nella seconda riga del file "config" della cartella
                     corrente, altrimenti la cartella corrente.
  --help             mostra questo aiuto.
  --version          mostra la versione.

Uscita: i risultati sullo standard output (il messaggio finale, poi una riga
per ogni archivio toccato, ad esempio "00: 3 inserite, 1 già presenti"); gli
avvisi e gli errori sullo standard error, preceduti da "trevanto-cli:". Sul
terminale una riga mostra l'avanzamento.
Non scrive i file delle impostazioni, non avvia programmi e non cancella file.

Stato di uscita:
  0  elaborazione terminata (anche senza novità o con un file non conforme);
     per check, archivi sani
  1  elaborazione interrotta da un errore (anche i file dei ritardi non
     ricostruiti), testo senza alcuna estrazione completa, oppure estrazioni
     da confermare non inserite (senza --yes o senza data); per
     history e download, date presenti con numeri diversi; per check, problemi trovati;
     per auto, un problema che chiede l'utente (la cartella non c'è più o non ha
     l'archivio, l'indirizzo dello storico non va, il disco)
  2  comando errato
  75 (auto) un problema che la prossima esecuzione può non avere (la rete, il
     server): il servizio di systemd lo conta come riuscito
)";

// Everything parse gathers. An empty command or an empty schedule_action means none was given, and
// check_combination turns that into an error.
struct Options {
  std::optional<std::string> folder;  // UTF-8, as typed
  std::string command;
  std::optional<std::string> text_file;  // lotto and superenalotto only
  bool yes = false;                      // store the draws the text does not settle
  bool replace = false;                  // replace dates the archive holds with other numbers
  std::optional<DrawDate> date;          // for draws whose text gives no date
  bool repair = false;                   // check: mend what can be mended
  std::optional<std::string> storico;    // check: the official history to compare with
  std::optional<std::string> url;        // download, auto: another address for the history
  std::string schedule_action;           // schedule: on, off or status
  bool no_super_enalotto = false;        // auto, schedule on: no SuperEnalotto reminders
  std::optional<std::string> schedule;   // auto --pianificazione: a schedule's id
  bool all = false;                      // schedule off --all
};

// A results text read from a file or standard input, handed over as the clipboard.
bool takes_text(const std::string& command) {
  // Only these two commands read a results text. Only they accept "-" for standard input, and only
  // they take --yes and --date.
  return command == "lotto" || command == "superenalotto";
}

// The commands that name one file after them.
bool takes_file(const std::string& command) {
  // history also takes a file word, but not "-", because parse_word allows "-" only for takes_text
  // commands.
  return takes_text(command) || command == "history";
}

// Whether the command and its options go together; the error text when they do not.
std::optional<std::string> check_combination(const Options& options) {
  // The checks run in order and the first failure is the message shown. For example, "schedule
  // --url X" with no action fails on the action before --url is looked at.
  if (options.command.empty())
    return "manca il comando";
  static const std::set<std::string> kCommands = {"update", "delays", "history", "download",
                                                  "check",  "auto",   "schedule"};
  // lotto and superenalotto are not in the set; takes_text admits them here.
  if (!kCommands.count(options.command) && !takes_text(options.command))
    return "comando sconosciuto: " + options.command;
  if (options.command == "schedule" && options.schedule_action != "on" &&
      options.schedule_action != "off" && options.schedule_action != "status")
    return "schedule vuole on, off o status";
  if (options.replace && !takes_text(options.command) && options.command != "history" &&
      options.command != "download")
    return "--replace vale solo per lotto, superenalotto, history e download";
  if (options.command == "history" && !options.text_file)
    return "history vuole il file dello storico ufficiale (testo o zip)";
  // Only lotto has a lower bound on --date. For superenalotto the date passes this check
  // unexamined.
  if (options.date && options.command == "lotto" && date_key(*options.date) < kEarliestDateKey)
    return "--date: il Lotto ha estrazioni solo dal 07/01/1939";
  // --url and --senza-superenalotto are allowed with schedule only for the on action, so "schedule
  // status --url X" is refused.
  const bool schedule_on = options.command == "schedule" && options.schedule_action == "on";
  if (options.url && options.command != "download" && options.command != "auto" && !schedule_on)
    return "--url vale solo per download, auto e schedule on";
  if (options.no_super_enalotto && options.command != "auto" && !schedule_on)
    return "--senza-superenalotto vale solo per auto e schedule on";
  if (options.schedule && options.command != "auto")
    return "--pianificazione vale solo per auto";
  if (options.all && !(options.command == "schedule" && options.schedule_action == "off"))
    return "--all vale solo per schedule off";
  if ((options.repair || options.storico) && options.command != "check")
    return "--repair e --storico valgono solo per check";
  if ((options.yes || options.date) && !takes_text(options.command)) {
    return "--yes e --date valgono solo per lotto e superenalotto";
  }
  return std::nullopt;
}

// Returns an error text when the arguments are wrong; "help" as the command asks for help.
// The value after an option (--storico FILE); false when there is none.
bool take_value(const std::vector<std::string>& args, std::size_t& i, std::string& into) {
  // i is the option's own index and moves to the value only when one exists. A trailing "--url"
  // therefore leaves i alone, and the caller reports the missing value. The next word is taken
  // whatever it looks like: "--folder --yes" sets the folder to "--yes".
  if (i + 1 >= args.size())
    return false;
  into = args[++i];
  return true;
}

// The option at args[i] (and its value, moving i past it): nothing when it is none of
// the options, else its error or an empty text.
std::optional<std::string> parse_option(const std::vector<std::string>& args, std::size_t& i,
                                        Options& options) {
  // There are three outcomes. nullopt means arg is not an option and parse_word handles it. A
  // non-empty text is an error. An empty text means the option and any value were consumed.
  const std::string& arg = args[i];
  std::string value;
  if (arg == "--yes") {
    options.yes = true;
  } else if (arg == "--replace") {
    options.replace = true;
  } else if (arg == "--senza-superenalotto") {
    options.no_super_enalotto = true;
  } else if (arg == "--all") {
    options.all = true;
  } else if (arg == "--pianificazione") {
    if (!take_value(args, i, value))
      return "--pianificazione vuole il numero della pianificazione";
    options.schedule = value;
  } else if (arg == "--repair") {
    options.repair = true;
  } else if (arg == "--date" || arg.starts_with("--date=")) {
    if (arg == "--date" && !take_value(args, i, value))
      return "--date vuole una data GG/MM/AAAA";
    // 7 is the length of "--date=", so "--date=05/03/2019" leaves "05/03/2019" for
    // read_date_token.
    if (arg != "--date")
      value = arg.substr(7);
    options.date = read_date_token(value);
    if (!options.date)
      return "data non valida: " + value + " (scrivere GG/MM/AAAA)";
  } else if (arg == "--storico") {
    if (!take_value(args, i, value))
      return "--storico vuole il file dello storico ufficiale";
    options.storico = value;
  } else if (arg == "--url") {
    if (!take_value(args, i, value))
      return "--url vuole l'indirizzo dello storico";
    options.url = value;
  } else if (arg == "--folder") {
    if (!take_value(args, i, value))
      return "--folder vuole il nome di una cartella";
    options.folder = value;
  } else if (arg.starts_with("--folder=")) {
    // 9 is the length of "--folder=", so "--folder=archivi" leaves "archivi".
    options.folder = arg.substr(9);
  } else {
    return std::nullopt;
  }
  return std::string();
}

// A word that is no option: "-" for standard input, the command, its file or its
// action; an error when it has no place.
std::optional<std::string> parse_word(const std::string& arg, Options& options) {
  // A word starting with "-" that parse_option did not take is an unknown option, except "-"
  // itself.
  if (arg.starts_with("-")) {
    if (arg != "-")
      return "opzione sconosciuta: " + arg;
    // "-" stands for standard input only after lotto or superenalotto, and only once. "history -"
    // and "lotto - -" are refused here.
    if (!takes_text(options.command) || options.text_file)
      return "argomento in più: " + arg;
    options.text_file = arg;
  } else if (options.command.empty()) {
    options.command = arg;
  } else if (takes_file(options.command) && !options.text_file) {
    options.text_file = arg;
  } else if (options.command == "schedule" && options.schedule_action.empty()) {
    options.schedule_action = arg;
  } else {
    return "argomento in più: " + arg;
  }
  return std::nullopt;
}

// Options and words may be mixed in any order, because each argument is tried as an option first.
std::optional<std::string> parse(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Help and version win as soon as they are met, even if a bad combination follows. An error
    // met earlier still wins: "--bogus --help" fails on --bogus, while "--folder X --help" prints
    // the help.
    if (args[i] == "--help" || args[i] == "-h" || args[i] == "--version") {
      options.command = args[i] == "--version" ? "version" : "help";
      return std::nullopt;
    }
    // parse_option may have moved i onto a value. The loop's ++i then steps past it to the next
    // argument.
    if (const auto option = parse_option(args, i, options)) {
      if (!option->empty())
        return option;
      continue;
    }
    if (const auto error = parse_word(args[i], options))
      return error;
  }
  // Combinations are checked only after every argument is read, so the order of options never
  // matters to them.
  return check_combination(options);
}

// The archive folder line of "config", or the working folder.
std::filesystem::path default_archive_folder(const std::filesystem::path& working_folder) {
  try {
    const ConfigSettings config = read_config(working_folder / kConfigFileName);
    if (config.archive_folder && !config.archive_folder->empty()) {
      // A relative folder in config is taken from the working folder. An absolute one replaces it,
      // as std::filesystem's operator/ does. An empty line keeps the working folder.
      return working_folder / path_from_text(*config.archive_folder);
    }
  } catch (const std::exception&) {
    // No usable "config": the working folder is the archive folder, as in the window.
  }
  return working_folder;
}

int rebuild_delays(WindowState& state, TerminalHost& terminal, std::ostream& out) {
  try {
    // The session is held for the whole rebuild. It is released when it leaves scope, whether by a
    // return or by an exception caught below.
    FolderSession session(state.archive_folder, state.lock_patience);
    announce_recovery(terminal, session);
    state.lists.refresh();
    // The rebuild is refused only when both flnaz and dieci are empty after the refresh; either
    // one is enough to go on.
    if (state.lists.flnaz.empty() && state.lists.dieci.empty()) {
      terminal.show_message(no_lotto_archive(state.archive_folder) + ".", kTitle,
                            MessageIcon::kExclamation);
      return kExitFailed;
    }
    // aggiorna_ritardi reports its own problems through terminal; an empty result only becomes the
    // failure status here. On success, the names written follow "ritardi aggiornati:" on one line,
    // each after a space.
    const auto written = aggiorna_ritardi(state, terminal);
    if (!written)
      return kExitFailed;
    out << "ritardi aggiornati:";
    for (const auto& name : *written)
      out << ' ' << name;
    out << '\n';
    return kExitDone;
  } catch (const std::exception& failure) {
    show_archive_failure(terminal, describe_failure(failure));
    return kExitFailed;
  }
}

// At most `limit` + 1 bytes of a results text: one more than a text may have is enough
// to refuse it, and a stream without end (a device, a runaway pipe) is never read whole.
std::string read_limited(std::istream& in, std::size_t limit) {
  // The loop stops once more than limit bytes are held, so at most one 64 KiB block past the limit
  // is read. For example, with a limit of 100, a first block of 65536 bytes ends the loop and the
  // text is cut back to 101 bytes. That is enough for the import to see the text is too long.
  std::string text;
  char block[1 << 16];
  while (text.size() <= limit) {
    in.read(block, sizeof block);
    // gcount is 0 at the end of input or after a failed read. A short last block still has its
    // bytes appended before the next read returns 0.
    if (in.gcount() <= 0)
      break;
    text.append(block, static_cast<std::size_t>(in.gcount()));
  }
  if (text.size() > limit + 1)
    text.resize(limit + 1);
  return text;
}

// lotto and superenalotto: the text of FILE, or of standard input.
int import_text(const Options& options, const std::filesystem::path& working_folder,
                std::istream& input, WindowState& state, ImportHost& host, TerminalHost& terminal,
                std::ostream& out) {
  std::string text;
  // Both the absence of a file word and "-" mean standard input. Only that input is capped here; a
  // named file goes through read_results_text_file.
  const bool from_stdin = !options.text_file || *options.text_file == "-";
  try {
    if (from_stdin) {
      text = read_limited(input, kLargestResultsText);
    } else {
      // A relative file name is taken from the working folder, not the archive folder.
      const std::filesystem::path file = working_folder / path_from_text(*options.text_file);
      text = read_results_text_file(file);
    }
  } catch (const std::exception& failure) {
    terminal.show_message(describe_failure(failure), kErrorTitle, MessageIcon::kExclamation);
    return kExitFailed;
  }
  TextSource source(std::move(text));
  // host keeps only a pointer to this local confirmation. It answers the import's questions
  // according to --yes, --date and --replace, and is given out to write on.
  CliConfirmation confirmation(out, options.yes, options.date, options.replace);
  host.confirmation = &confirmation;
  // Only "lotto" picks the Lotto import. After check_combination, superenalotto is the only other
  // command that reaches here.
  const ClipboardImportReport report = options.command == "lotto"
                                           ? acqtel_Click(state, host, source)
                                           : CLIPSUPER_Click(state, host, source);
  terminal.clear_progress();
  // The --replace hint appears only when the text conflicted with the archive and --replace was
  // absent. A conflict alone does not change the exit status.
  if (report.conflict && !options.replace) {
    terminal.show_message(
        "per mettere i numeri del testo al posto di quelli dell'archivio: ripetere il comando "
        "con --replace",
        kTitle, MessageIcon::kExclamation);
  }
  // A data message, an error ending or a cancel gives kExitFailed. A run that inserted nothing new
  // still gives kExitDone.
  return report.data_message || report.ended_on_error || report.cancelled ? kExitFailed : kExitDone;
}

// update: every update file of the folder, then one line per archive it touched.
int import_update_files(WindowState& state, ImportHost& host, TerminalHost& terminal,
                        std::ostream& out) {
  // Prints one line per archive the report lists, for example "00: 3 inserite, 1 già presenti".
  // The lines gathered are printed even when the run ended on an error.
  const ImportReport report = acq_Click(state, host);
  terminal.clear_progress();
  for (const auto& tally : report.tallies) {
    out << tally.archive_name << ": " << tally.inserted << " inserite, " << tally.present
        << " già presenti\n";
  }
  return report.ended_on_error ? kExitFailed : kExitDone;
}

}  // namespace

// Returns the process exit status. input is read only by lotto and superenalotto when no file is
// named. out_is_terminal goes to TerminalHost.
int run_cli(const std::vector<std::string>& args, const std::filesystem::path& working_folder,
            std::istream& input, std::ostream& out, std::ostream& err, bool out_is_terminal,
            std::optional<Moment> now) {
  Options options;
  // Parse errors go to err, together with a pointer to --help, and return the usage status before
  // any folder is looked at.
  if (const auto error = parse(args, options)) {
    err << "trevanto-cli: " << *error << "\nProvare 'trevanto-cli --help'.\n";
    return kExitUsageError;
  }
  if (options.command == "help") {
    out << kHelp;
    return kExitDone;
  }
  if (options.command == "version") {
    out << "trevanto-cli (TREVANTO ESTRAZIONI 32) " << TREVANTO_VERSION << '\n';
    return kExitDone;
  }

  TerminalHost terminal(out, err, out_is_terminal);
  WindowState state;
  // A relative --folder is taken from the working folder. Without --folder, default_archive_folder
  // reads config.
  state.archive_folder = options.folder ? working_folder / path_from_text(*options.folder)
                                        : default_archive_folder(working_folder);
  // auto and schedule use all of these fields; download uses only the moment. The moment is `now`
  // when given, else the system clock floored to whole seconds.
  const AutoCommand automatic{
      state.archive_folder,
      working_folder,
      options.url,
      now.value_or(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())),
      !options.no_super_enalotto,
      options.schedule,
      options.all};
  // An unattended run and the schedule look at the folder themselves: a folder gone is
  // what they must say in their own way (the log, a notice, the status), and a schedule
  // of a folder gone can still be switched off.
  if (options.command == "auto")
    return run_auto_command(automatic, terminal, out);
  if (options.command == "schedule")
    return run_schedule_command(options.schedule_action, automatic, terminal, out);
  try {
    // Pointing the lists at the folder comes before any import, so a failure here stops the
    // command with one archive message and kExitFailed.
    state.lists.point_at(state.archive_folder);
  } catch (const std::exception& failure) {
    show_archive_failure(terminal, describe_failure(failure));
    return kExitFailed;
  }

  // The one TerminalHost fills every role of the ImportHost. ClosingMessageOnly is also built over
  // it twice.
  ClosingMessageOnly finish(terminal, terminal);
  ImportHost host{terminal, terminal, terminal, finish};
  if (takes_text(options.command))
    return import_text(options, working_folder, input, state, host, terminal, out);
  if (options.command == "delays")
    return rebuild_delays(state, terminal, out);
  if (options.command == "history") {
    return run_history(state, host, terminal, working_folder / path_from_text(*options.text_file),
                       options.replace, out);
  }
  // A wait the server asked for is only shown as a notice; the download still goes ahead.
  if (options.command == "download") {
    if (const std::string wait =
            wait_asked_text(user_state_folder(), state.archive_folder, automatic.now);
        !wait.empty())
      terminal.show_message(wait, kTitle, MessageIcon::kExclamation);
    return run_download(state, host, terminal, options.url, options.replace, out);
  }
  if (options.command == "check") {
    // A relative --storico path, like every file argument, is taken from the working folder.
    std::optional<std::filesystem::path> storico;
    if (options.storico)
      storico = working_folder / path_from_text(*options.storico);
    return run_check(state, terminal, CheckRequest{options.repair, storico}, out);
  }
  // Every other accepted command has returned above, so only update reaches this line.
  return import_update_files(state, host, terminal, out);
}

}  // namespace trevanto
