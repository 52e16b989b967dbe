#pragma once

namespace trevanto {

// Whether the window program was started for an unattended run ("--auto").
bool asks_for_unattended_run(int argc, char** argv);

// trevanto --auto [--folder CARTELLA] [--url INDIRIZZO]: what "trevanto-cli auto" does,
// started by the schedule without a window and, on Windows, without a console window
// flashing: its notices go to the notification area there, to the desktop's
// notification service elsewhere (and to standard output, for cron). The exit status.
int run_unattended(int argc, char** argv);

}  // namespace trevanto
