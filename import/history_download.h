#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "acquire/official_history.h"
#include "platform/download.h"

namespace trevanto {

// Where the operator publishes the whole Lotto history since 1939 (since its 2025
// renaming; older tools use the same path on its earlier domains).
inline constexpr const char* kOfficialHistoryAddress =
    "https://www.brightstarlottery.it/STORICO_ESTRAZIONI_LOTTO/storico.zip";

inline constexpr const char* kNothingChangedText = "Nessun archivio è stato modificato.";

// The last history downloaded, kept in the cache folder under these names, with the
// address and validators it came with.
inline constexpr const char* kSavedHistoryName = "storico-ufficiale";
inline constexpr const char* kSavedHistoryInfoName = "storico-ufficiale.info";

struct HistoryDownload {
  std::string address = kOfficialHistoryAddress;
  std::filesystem::path cache_folder;  // empty: nothing kept, nothing asked
  // No body larger than the history reader takes.
  DownloadLimits limits{.largest_body = kLargestHistoryFile};
  DownloadProgress progress;
  // Set from another thread to stop: until the copy is kept, nothing is then kept.
  const std::atomic<bool>* stop = nullptr;
  // The checksum of a saved copy the caller already knows to read whole (the unattended
  // runs keep it): that copy's validators are sent without reading it, and an answer
  // "not changed" gives back no draws, only the copy's checksum.
  std::string known_copy;
};

struct FetchedHistory {
  enum class Outcome { kFetched, kUnchanged, kFailed, kCancelled };
  Outcome outcome = Outcome::kFailed;
  std::vector<HistoryDraw> draws;  // kFetched, kUnchanged: the whole history, checked
  std::string failure;             // kFailed: why, in Italian
  // kFailed by the server's side (no answer, an error, a body that is no history): an
  // address may have changed. A failure on this machine (the disk) is never one.
  bool from_the_server = false;
  long status = 0;          // kFailed: the server's answer, when it gave one (404, 503…)
  std::string retry_after;  // kFailed: its Retry-After header
  bool web_page = false;    // kFailed: a web page answered where the history should be
  // kFetched, kUnchanged: the checksum of the saved copy, as its info file names it.
  std::string copy_checksum;
  // kUnchanged with a known copy: the draws were not read (read_saved_history() reads them).
  bool copy_unread = false;
};

// Downloads the official history and checks it whole; the archive folder is never
// touched. A checked download replaces the saved copy (its own temporary names,
// flushed, renamed), and the copy's address, validators and checksum beside it. The
// validators are sent only for a copy that reads whole as the history; when the server
// says it has not changed, that copy is used. A copy that does not read (cut, zeros),
// or an answer "not changed" without such a copy, drops the copy and its validators
// and asks for the history whole, in the same run. Any failure (the network, the
// server's answer, a body that is not the history, a disk that fills while keeping
// it) is kFailed with its message, and the saved copy stays as it was. Runs on any
// thread.
FetchedHistory fetch_official_history(const HistoryDownload& download);

// The draws of the saved copy of `address`'s history, read and checked whole; nothing
// when there is none, or it does not read (it is dropped then, with its validators).
std::optional<std::vector<HistoryDraw>> read_saved_history(const std::filesystem::path& cache,
                                                           const std::string& address);

// What a failed download says: why, that nothing changed, and, when the operator's
// address failed on the server's side, that it may have changed and how to name
// another. Lines are joined by `line_break` (the terminal's or a message box's).
std::string download_failure_text(const FetchedHistory& fetched, bool default_address,
                                  const std::string& how_to_name_another,
                                  const std::string& line_break);

}  // namespace trevanto
