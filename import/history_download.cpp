#include "import/history_download.h"

#include <sstream>

#include "archive/archive_error.h"
#include "archive/ascii_text.h"
#include "archive/checksum.h"
#include "archive/durable_file.h"
#include "import/history_import.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// The saved copy's address, validators and checksum, one "name value" line each.
struct SavedInfo {
  std::string address;
  DownloadValidators validators;
  std::string checksum;  // of the copy it goes with
};

// The saved copy, read and checked whole (or known to read so), and its validators.
struct SavedCopy {
  std::vector<HistoryDraw> draws;
  DownloadValidators validators;
  std::string checksum;
  bool unread = false;
};

std::string info_text(const std::string& address, const DownloadValidators& validators,
                      std::string_view copy) {
  return "indirizzo " + address + "\netag " + validators.etag + "\nlast-modified " +
         validators.last_modified + "\ncopia " + std::to_string(checksum(copy)) + "\n";
}

std::optional<SavedInfo> read_info(const fs::path& cache) {
  try {
    std::istringstream lines(read_small_file(cache / kSavedHistoryInfoName, 64 * 1024));
    SavedInfo info;
    for (std::string line; std::getline(lines, line);) {
      const std::size_t space = line.find(' ');
      const std::string name = line.substr(0, space);
      const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
      if (name == "indirizzo")
        info.address = value;
      else if (name == "etag")
        info.validators.etag = value;
      else if (name == "last-modified")
        info.validators.last_modified = value;
      else if (name == "copia")
        info.checksum = value;
    }
    return info;
  } catch (const ArchiveError&) {
    return std::nullopt;
  }
}

// Drops a copy that does not read, and its validators: they would only ask whether a
// history we no longer have changed.
void drop_copy(const fs::path& cache) {
  std::error_code ignored;
  fs::remove(cache / kSavedHistoryName, ignored);
  fs::remove(cache / kSavedHistoryInfoName, ignored);
}

// The saved copy of `address`, when its info is its own and it reads whole as the
// history (or is the copy `known` names, which did): only then may its validators be
// sent.
std::optional<SavedCopy> saved_copy(const fs::path& cache, const std::string& address,
                                    const std::string& known = {}) {
  std::error_code error;
  if (cache.empty() || !fs::is_regular_file(cache / kSavedHistoryName, error))
    return std::nullopt;
  const std::optional<SavedInfo> info = read_info(cache);
  if (!info || info->address != address)
    return std::nullopt;  // the history of another address stays, unasked for
  if (!known.empty() && known == info->checksum)
    return SavedCopy{{}, info->validators, info->checksum, true};
  const fs::path file = cache / kSavedHistoryName;
  try {
    std::string bytes = read_small_file(file, kLargestHistoryFile);
    if (std::to_string(checksum(bytes)) != info->checksum) {
      drop_copy(cache);
      return std::nullopt;
    }
    return SavedCopy{read_official_history(official_history_text(std::move(bytes), file), file),
                     info->validators, info->checksum, false};
  } catch (const ArchiveError&) {
    drop_copy(cache);
    return std::nullopt;
  }
}

// A captive portal or a hotel's login page answers any address with 200 and HTML.
bool looks_like_web_page(std::string_view body) {
  const std::size_t start = body.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (start == std::string_view::npos || body[start] != '<')
    return false;
  const std::string head = ascii_lower(body.substr(start, 512));
  return head.find("<html") != std::string::npos || head.find("<!doctype") != std::string::npos ||
         head.find("<head") != std::string::npos || head.find("<body") != std::string::npos;
}

// The draws of a body, read and checked whole; throws ArchiveError naming `address`.
std::vector<HistoryDraw> history_of(std::string body, const std::string& address) {
  const fs::path named = path_from_text(address);
  if (looks_like_web_page(body)) {
    throw ArchiveError("All'indirizzo \"" + address +
                           "\" non c'è lo storico del Lotto ma una pagina web (una rete che "
                           "chiede di accedere prima di navigare, o un indirizzo cambiato)",
                       named);
  }
  return read_official_history(official_history_text(std::move(body), named), named);
}

void keep_copy(const fs::path& cache, const std::string& body, const std::string& address,
               const DownloadValidators& validators) {
  std::error_code error;
  fs::create_directories(cache, error);
  if (error) {
    throw ArchiveError(
        "Impossibile creare la cartella \"" + path_text(cache) + "\": " + system_reason(error),
        cache);
  }
  // The copy first; its info names its checksum, so an info beside another copy (a cut
  // between the two, another download meanwhile) sends no validators.
  replace_file(cache / kSavedHistoryName, own_temporary(cache, kSavedHistoryName), body);
  replace_file(cache / kSavedHistoryInfoName, own_temporary(cache, kSavedHistoryInfoName),
               info_text(address, validators, body));
}

FetchedHistory failed(std::string why, bool from_the_server) {
  FetchedHistory fetched;
  fetched.failure = std::move(why);
  fetched.from_the_server = from_the_server;
  return fetched;
}

FetchedHistory ended(FetchedHistory::Outcome outcome, std::vector<HistoryDraw> draws = {}) {
  FetchedHistory fetched;
  fetched.outcome = outcome;
  fetched.draws = std::move(draws);
  return fetched;
}

bool stop_asked(const HistoryDownload& download) {
  return download.stop != nullptr && download.stop->load();
}

// A whole body: the history it holds, kept as the saved copy unless a stop came first.
FetchedHistory received(const HistoryDownload& download, const DownloadResult& answer) {
  std::vector<HistoryDraw> draws;
  try {
    draws = history_of(answer.body, download.address);
  } catch (const std::exception& failure) {
    FetchedHistory fetched = failed(describe_failure(failure), true);
    fetched.web_page = looks_like_web_page(answer.body);
    return fetched;
  }
  if (stop_asked(download))
    return ended(FetchedHistory::Outcome::kCancelled);
  try {
    if (!download.cache_folder.empty())
      keep_copy(download.cache_folder, answer.body, download.address, answer.validators);
  } catch (const std::exception& failure) {
    return failed(describe_failure(failure), false);
  }
  FetchedHistory fetched = ended(FetchedHistory::Outcome::kFetched, std::move(draws));
  fetched.copy_checksum = std::to_string(checksum(answer.body));
  return fetched;
}

}  // namespace

std::optional<std::vector<HistoryDraw>> read_saved_history(const fs::path& cache,
                                                           const std::string& address) {
  std::optional<SavedCopy> saved = saved_copy(cache, address);
  if (!saved)
    return std::nullopt;
  return std::move(saved->draws);
}

std::string download_failure_text(const FetchedHistory& fetched, bool default_address,
                                  const std::string& how_to_name_another,
                                  const std::string& line_break) {
  std::string text = fetched.failure + "." + line_break + kNothingChangedText;
  if (default_address && fetched.from_the_server) {
    text += line_break + "L'indirizzo predefinito (" + std::string(kOfficialHistoryAddress) +
            ") potrebbe essere cambiato: " + how_to_name_another + ".";
  }
  return text;
}

FetchedHistory fetch_official_history(const HistoryDownload& download) {
  std::optional<SavedCopy> saved =
      saved_copy(download.cache_folder, download.address, download.known_copy);
  DownloadRequest request{download.address, {}, download.limits, {}};
  request.progress = [&download](std::uint64_t received, std::uint64_t total) {
    return !stop_asked(download) && (!download.progress || download.progress(received, total));
  };
  // Twice at most: an answer "not changed" with no sound copy asks for it whole.
  for (int attempt = 0; attempt < 2; ++attempt) {
    request.sent = saved ? saved->validators : DownloadValidators{};
    DownloadResult answer = trevanto::download(request);
    if (answer.outcome == DownloadResult::Outcome::kCancelled || stop_asked(download))
      return ended(FetchedHistory::Outcome::kCancelled);
    if (answer.outcome == DownloadResult::Outcome::kFailed) {
      FetchedHistory fetched = failed(answer.failure, true);
      fetched.status = answer.status;
      fetched.retry_after = answer.retry_after;
      return fetched;
    }
    if (answer.outcome == DownloadResult::Outcome::kReceived)
      return received(download, answer);
    if (saved) {
      FetchedHistory fetched = ended(FetchedHistory::Outcome::kUnchanged, std::move(saved->draws));
      fetched.copy_checksum = saved->checksum;
      fetched.copy_unread = saved->unread;
      return fetched;
    }
    drop_copy(download.cache_folder);
  }
  return failed("Il server di \"" + download.address +
                    "\" risponde che lo storico non è cambiato anche a chi non ne ha una copia",
                true);
}

}  // namespace trevanto
