#pragma once

#include <string>
#include <string_view>

namespace trevanto {

// Windows' own interfaces (WinHTTP, the Task Scheduler) speak UTF-16; the program's
// texts are UTF-8. Windows only.
std::wstring wide_text(std::string_view text);
std::string utf8_text(std::wstring_view text);

}  // namespace trevanto
