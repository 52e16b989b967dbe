#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "archive/date_key.h"

namespace trevanto {

// The draws TREVANTO stored from a copied results text, kept per archive folder in
// "trevanto.testi": the archive, the record as stored and when. A text can be wrong
// where the operator's history is not, so the official history may put right a Lotto
// draw that came from a text; a draw that came from anywhere else is changed only on
// the user's word. The record only says where a draw came from: lost or damaged, it
// makes the program ask, never write more.
inline constexpr const char* kTextDrawsFileName = "trevanto.testi";

struct TextDrawNote {
  std::string archive;    // "00", "10" or "SE"
  std::string record;     // the archive record as stored, date text and numbers
  std::int64_t when = 0;  // seconds since 1970 (UTC)
  friend bool operator==(const TextDrawNote&, const TextDrawNote&) = default;
};

// The draws noted in the folder, oldest first; none when there is no record or it is
// damaged.
std::vector<TextDrawNote> noted_text_draws(const std::filesystem::path& folder);

// Adds the draws not noted yet to the folder's record (its newest few hundred are
// kept), replacing it whole. Throws ArchiveError naming the file.
void note_text_draws(const std::filesystem::path& folder, const std::vector<TextDrawNote>& added);

// Whether the archive's record is, byte for byte, a draw noted as stored from a text.
bool came_from_a_text(const std::vector<TextDrawNote>& notes, std::string_view archive,
                      std::string_view record);

}  // namespace trevanto
