#include "cli/terminal_host.h"

#include <string>

#include "archive/utf8_text.h"
#include "import/import_host.h"

namespace trevanto {
namespace {

// Only a plain carriage return and blanks: every console understands them, where the
// "erase to end of line" sequence shows as "←[K" in an older Windows console.
constexpr const char* kEndOfLine = "   ";
constexpr const char* kBlankLine = "                              ";

}  // namespace

void TerminalHost::show_message(const std::string& text, const std::string& title,
                                MessageIcon icon) {
  clear_progress();
  if (title == kArchiveTroubleTitle)
    return;
  // A folder's name or a server's words may hold bytes that are no UTF-8.
  const std::string valid = valid_utf8(text);
  std::string lines;
  lines.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if (valid[i] == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n')
      continue;
    lines += valid[i];
  }
  if (icon == MessageIcon::kInformation)
    out_ << lines << '\n' << std::flush;
  else
    err_ << "trevanto-cli: " << lines << '\n' << std::flush;
}

void TerminalHost::show_current_progress(int percent) {
  current_ = percent;
  redraw();
}

void TerminalHost::show_total_progress(int percent) {
  total_ = percent;
  redraw();
}

void TerminalHost::redraw() {
  if (!draw_progress_)
    return;
  out_ << "\rattuale " << current_ << "%  totale " << total_ << "%" << kEndOfLine << std::flush;
  progress_drawn_ = true;
}

void TerminalHost::show_transfer(std::uint64_t received, std::uint64_t total) {
  // Redrawn only when the figure shown changes: the network calls this far more often.
  if (!draw_progress_ || received / 1024 == shown_kilobytes_)
    return;
  shown_kilobytes_ = received / 1024;
  out_ << "\rscaricati " << shown_kilobytes_ << " KB";
  if (total > 0)
    out_ << " di " << total / 1024 << " KB";
  out_ << kEndOfLine << std::flush;
  progress_drawn_ = true;
}

void TerminalHost::clear_progress() {
  if (!progress_drawn_)
    return;
  out_ << "\r" << kBlankLine << "\r" << std::flush;
  progress_drawn_ = false;
}

}  // namespace trevanto
