#include "cli/cli.h"

#include <optional>

#include "acquire/closing_message.h"
#include "acquire/update_import.h"
#include "archive/archive_error.h"
#include "cli/terminal_host.h"
#include "platform/settings_files.h"

namespace trevanto {
namespace {

constexpr const char* kHelp =
    R"(Uso: trevanto-cli [--folder CARTELLA] COMANDO

Aggiorna gli archivi delle estrazioni (Lotto "00" o "10", SuperEnalotto "SE")
della cartella archivi, come fa la finestra di TREVANTO ESTRAZIONI 32.

Comandi:
  update      acquisisce le estrazioni dai file di aggiornamento (*.qze) della
              cartella archivi: ogni estrazione mancante viene inserita in ordine
              di data, quelle già presenti vengono contate; il contatore "14"
              cresce di una unità per ogni estrazione del Lotto inserita. Un file
              non conforme viene segnalato e saltato. I file di aggiornamento non
              vengono cancellati.

Opzioni:
  --folder CARTELLA  la cartella archivi. Senza questa opzione si usa la cartella
                     scritta nella seconda riga del file "config" della cartella
                     corrente, altrimenti la cartella corrente.
  --help             mostra questo aiuto.

Uscita: i messaggi che la finestra mostrerebbe, uno per riga con il titolo tra
parentesi quadre, poi una riga per ogni archivio toccato, ad esempio
  00: 3 inserite, 1 già presenti
Sul terminale una riga mostra l'avanzamento.
Non scrive i file delle impostazioni, non avvia programmi e non cancella file.

Stato di uscita: 0 elaborazione terminata (anche senza novità o con un file
non conforme), 1 elaborazione interrotta da un errore, 2 comando errato.
)";

struct Options {
  std::optional<std::filesystem::path> folder;
  std::string command;
};

// Returns an error text when the arguments are wrong; "help" as the command asks for help.
std::optional<std::string> parse(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.command = "help";
      return std::nullopt;
    }
    if (arg == "--folder") {
      if (i + 1 >= args.size())
        return "--folder vuole il nome di una cartella";
      options.folder = args[++i];
    } else if (arg.starts_with("--folder=")) {
      options.folder = arg.substr(9);
    } else if (arg.starts_with("-")) {
      return "opzione sconosciuta: " + arg;
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      return "argomento in più: " + arg;
    }
  }
  if (options.command.empty())
    return "manca il comando";
  if (options.command != "update")
    return "comando sconosciuto: " + options.command;
  return std::nullopt;
}

// The archive folder line of "config", or the working folder.
std::filesystem::path default_archive_folder(const std::filesystem::path& working_folder) {
  try {
    const ConfigSettings config = read_config(working_folder / kConfigFileName);
    if (config.archive_folder && !config.archive_folder->empty()) {
      return std::filesystem::path(*config.archive_folder);
    }
  } catch (const ArchiveError&) {
    // No usable "config": the working folder is the archive folder, as in the window.
  }
  return working_folder;
}

void point_lists_at(HiddenFileLists& lists, const std::filesystem::path& folder) {
  for (FileList* list : {&lists.File1, &lists.File2, &lists.dieci, &lists.flnaz, &lists.super}) {
    list->set_folder(folder);
  }
}

}  // namespace

int run_cli(const std::vector<std::string>& args, const std::filesystem::path& working_folder,
            std::ostream& out, std::ostream& err, bool out_is_terminal) {
  Options options;
  if (const auto error = parse(args, options)) {
    err << "trevanto-cli: " << *error << "\nProvare 'trevanto-cli --help'.\n";
    return kExitUsageError;
  }
  if (options.command == "help") {
    out << kHelp;
    return kExitDone;
  }

  TerminalHost terminal(out, out_is_terminal);
  WindowState state;
  state.archive_folder =
      options.folder ? working_folder / *options.folder : default_archive_folder(working_folder);
  try {
    point_lists_at(state.lists, state.archive_folder);
  } catch (const ArchiveError& failure) {
    show_archive_failure(terminal, failure.what());
    return kExitFailed;
  }

  ClosingMessageOnly finish(terminal, terminal);
  ImportHost host{terminal, terminal, terminal, finish};
  const ImportReport report = acq_Click(state, host);
  terminal.clear_progress();
  for (const auto& tally : report.tallies) {
    out << tally.archive_name << ": " << tally.inserted << " inserite, " << tally.present
        << " già presenti\n";
  }
  return report.ended_on_error ? kExitFailed : kExitDone;
}

}  // namespace trevanto
