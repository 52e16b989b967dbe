/*
 * Closes a body with "fine ", its decimal checksum and a newline, and gives the body back from
 * such a text only when that closing line matches.
 */
#include "archive/checked_text.h"

#include "archive/checksum.h"

namespace trevanto {
namespace {

constexpr std::string_view kClosing = "fine ";

}  // namespace

std::string closed_with_checksum(std::string body) {
  const std::string sum = std::to_string(checksum(body));
  body += kClosing;
  body += sum;
  body += '\n';
  return body;
}

std::optional<std::string_view> checked_body(std::string_view text) {
  // The last "fine " is the closing one, so the body itself may contain those letters earlier on.
  const std::size_t last = text.rfind(kClosing);
  if (last == std::string_view::npos || text.empty() || text.back() != '\n' ||
      text.substr(last + kClosing.size(), text.size() - last - kClosing.size() - 1) !=
          std::to_string(checksum(text.substr(0, last))))
    return std::nullopt;
  return text.substr(0, last);
}

}  // namespace trevanto
