#pragma once

#include "platform/process_control.h"

namespace trevanto {

// Starts programs detached. A Windows program (one that begins with "MZ") is started
// through wine when wine is installed.
class QtProcessControl : public ProcessControl {
 public:
  StartResult start_program(const std::filesystem::path& folder, const std::string& name) override;
  void end_program() override;
};

}  // namespace trevanto
