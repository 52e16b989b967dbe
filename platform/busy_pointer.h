#pragma once

namespace trevanto {

// The hourglass the window shows while an import works.
class BusyPointer {
 public:
  virtual ~BusyPointer() = default;
  virtual void set_busy(bool busy) = 0;
};

}  // namespace trevanto
