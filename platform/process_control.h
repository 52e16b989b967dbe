#pragma once

#include <filesystem>
#include <string>

namespace trevanto {

enum class StartOutcome { kStarted, kMissing, kFailed };

struct StartResult {
  StartOutcome outcome = StartOutcome::kStarted;
  std::string reason;  // why a program that is there could not be started
};

// Starting the companion programs and ending this one.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Starts `name` + ".EXE" from `folder` (the name matched without regard to letter
  // case) in its own window, without waiting for it. kMissing when there is no such
  // file; kFailed when it is there but cannot be started.
  virtual StartResult start_program(const std::filesystem::path& folder,
                                    const std::string& name) = 0;
  // Ends the program at once: no further window event runs, the settings are not
  // saved again.
  virtual void end_program() = 0;
};

}  // namespace trevanto
