#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/utf8_text.h"

namespace trevanto {

// The Windows ANSI code page of Italian systems (Windows-1252), in which the other
// programs of the family read and write their settings files. Inside the program text
// is UTF-8; these convert at the file's edge.

// Every byte has a meaning in Windows-1252, so this never fails.
std::string windows_1252_to_utf8(std::string_view text);

// Nothing when the text holds a character Windows-1252 has no byte for (or is not
// valid UTF-8): such a text must be refused, never written mangled.
std::optional<std::string> utf8_to_windows_1252(std::string_view text);

}  // namespace trevanto
