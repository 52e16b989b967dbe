#include "import/history_download.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "archive/archive_error.h"
#include "archive/durable_file.h"
#include "import/history_import.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// The saved copy's address and validators, one "name value" line each.
struct SavedInfo {
  std::string address;
  DownloadValidators validators;
};

std::string info_text(const std::string& address, const DownloadValidators& validators) {
  return "indirizzo " + address + "\netag " + validators.etag + "\nlast-modified " +
         validators.last_modified + "\n";
}

// What the saved copy came with; nothing when there is no saved copy to fall back on.
std::optional<SavedInfo> saved_info(const fs::path& cache) {
  std::error_code error;
  if (cache.empty() || !fs::is_regular_file(cache / kSavedHistoryName, error))
    return std::nullopt;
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
    }
    return info;
  } catch (const ArchiveError&) {
    // No validators: the download is then asked for whole, which mends the pair.
    return std::nullopt;
  }
}

// A captive portal or a hotel's login page answers any address with 200 and HTML.
bool looks_like_web_page(std::string_view body) {
  const std::size_t start = body.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (start == std::string_view::npos || body[start] != '<')
    return false;
  std::string head(body.substr(start, 512));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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
  std::vector<HistoryDraw> draws =
      read_official_history(official_history_text(std::move(body), named), named);
  if (draws.empty())
    throw ArchiveError("Il file di \"" + address + "\" non contiene estrazioni del Lotto", named);
  return draws;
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
  // The copy first: validators beside an older copy would only ask for it again.
  replace_file(cache / kSavedHistoryName, cache / (std::string(kSavedHistoryName) + ".tmp"), body);
  replace_file(cache / kSavedHistoryInfoName, cache / (std::string(kSavedHistoryInfoName) + ".tmp"),
               info_text(address, validators));
}

FetchedHistory failed(std::string why) {
  FetchedHistory fetched;
  fetched.failure = std::move(why);
  return fetched;
}

}  // namespace

std::string default_address_hint(const std::string& how_to_name_another) {
  return "L'indirizzo predefinito (" + std::string(kOfficialHistoryAddress) +
         ") potrebbe essere cambiato: " + how_to_name_another + ".";
}

FetchedHistory fetch_official_history(const HistoryDownload& download) {
  const std::optional<SavedInfo> saved = saved_info(download.cache_folder);
  DownloadRequest request{download.address, {}, download.limits, {}};
  if (saved && saved->address == download.address)
    request.sent = saved->validators;
  request.progress = [&download](std::uint64_t received, std::uint64_t total) {
    if (download.stop != nullptr && download.stop->load())
      return false;
    return !download.progress || download.progress(received, total);
  };

  DownloadResult answer = trevanto::download(request);
  FetchedHistory fetched;
  const bool stopped = download.stop != nullptr && download.stop->load();
  if (answer.outcome == DownloadResult::Outcome::kCancelled || stopped) {
    fetched.outcome = FetchedHistory::Outcome::kCancelled;
    return fetched;
  }
  if (answer.outcome == DownloadResult::Outcome::kFailed)
    return failed(answer.failure);
  try {
    if (answer.outcome == DownloadResult::Outcome::kNotModified) {
      fetched.draws = read_official_history_file(download.cache_folder / kSavedHistoryName);
      fetched.outcome = FetchedHistory::Outcome::kUnchanged;
      return fetched;
    }
    fetched.draws = history_of(answer.body, download.address);
    if (!download.cache_folder.empty())
      keep_copy(download.cache_folder, answer.body, download.address, answer.validators);
    fetched.outcome = FetchedHistory::Outcome::kFetched;
  } catch (const std::exception& failure) {
    return failed(describe_failure(failure));
  }
  return fetched;
}

}  // namespace trevanto
