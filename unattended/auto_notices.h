#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "archive/date_key.h"
#include "unattended/rome_time.h"

namespace trevanto {

// The words of the unattended runs' notices. The first sentence of each says what
// happened and what to do, short enough for the notification area of Windows (255
// characters); what follows gives the details, kept whole in the log.

// "Lotto: aggiunta l'estrazione di martedì 18/08." and for several the plural.
std::string draws_added_notice(const std::vector<DrawDate>& added, Moment now);
// Lotto draws the official history has not (yet) got, past noon of the day after.
std::string lotto_missing_notice(const std::vector<DrawDate>& missing, Moment now);
// SuperEnalotto draws the archive lacks: one line, however many.
std::string super_enalotto_missing_notice(const std::vector<DrawDate>& missing, Moment now);
// What the window says of the Lotto draws its archive lacks.
std::string lotto_missing_reminder(const std::vector<DrawDate>& missing, Moment now);
// The official history has not had the last draw for more than a day.
std::string history_stalled_notice(const DrawDate& expected, const DrawDate& newest, Moment now);
std::string address_moved_notice(const std::string& reason);
std::string failing_notice(const std::string& reason);
std::string folder_gone_notice(const std::string& folder);
std::string no_archive_notice(const std::string& folder);
std::string ignored_wait_notice(const std::string& retry_after);

// "le estrazioni di martedì 18/08 e giovedì 20/08"; past a few, their number and the
// first and last.
std::string dates_text(const std::vector<DrawDate>& dates, Moment now);

// What the desktop shows of a run's notices, at most `limit` bytes of valid UTF-8: all
// of them when they fit; else the first sentence of each while they fit, or their
// number and the first one's first sentence, sending to the log for the rest.
std::string desktop_text(const std::vector<std::string>& notices, std::size_t limit);

// Windows' notification area takes this many characters (each of ours counted as a
// byte: a few more than it shows, never fewer).
inline constexpr std::size_t kTrayLimit = 255;

}  // namespace trevanto
