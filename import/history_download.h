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

// The last history downloaded, kept in the cache folder under these names, with the
// address and validators it came with.
inline constexpr const char* kSavedHistoryName = "storico-ufficiale";
inline constexpr const char* kSavedHistoryInfoName = "storico-ufficiale.info";

struct HistoryDownload {
  std::string address = kOfficialHistoryAddress;
  std::filesystem::path cache_folder;  // empty: nothing kept, nothing asked
  DownloadLimits limits;
  DownloadProgress progress;
  // Set from another thread to stop: a body received is then neither checked nor kept.
  const std::atomic<bool>* stop = nullptr;
};

struct FetchedHistory {
  enum class Outcome { kFetched, kUnchanged, kFailed, kCancelled };
  Outcome outcome = Outcome::kFailed;
  std::vector<HistoryDraw> draws;  // kFetched, kUnchanged: the whole history, checked
  std::string failure;             // kFailed: why, in Italian
};

// Downloads the official history and checks it whole; the archive folder is never
// touched. A checked download replaces the saved copy (temporary name, flushed,
// renamed); when the server says the history has not changed since the saved copy,
// that copy is read instead. Any failure (the network, the server's answer, a body
// that is not the history, a disk that fills while keeping it) is kFailed with its
// message, and the saved copy stays as it was. Runs on any thread.
FetchedHistory fetch_official_history(const HistoryDownload& download);

// What a message about a failed download adds when the default address failed: it
// may have changed, and how to name another.
std::string default_address_hint(const std::string& how_to_name_another);

}  // namespace trevanto
