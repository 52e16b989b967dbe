#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trevanto {

// A small text file of the program's own that ends with the checksum of all before it,
// on a line "fine N": a file cut short, zeroed or altered is told from a whole one.

// The body with its closing line.
std::string closed_with_checksum(std::string body);

// The body of a text closed so, or nothing when its closing line is missing or does
// not match.
std::optional<std::string_view> checked_body(std::string_view text);

}  // namespace trevanto
