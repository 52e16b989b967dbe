#pragma once

namespace trevanto {

// The window's two progress bars. A percentage is a whole number from 0 to 100; the
// bar shows it as "p%" and fills p hundredths of its box.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void show_current_progress(int percent) = 0;
  virtual void show_total_progress(int percent) = 0;
};

// Whole part of done / total × 100, as the bars show it.
constexpr int progress_percent(long long done, long long total) {
  return total <= 0 ? 0 : static_cast<int>(done * 100 / total);
}

}  // namespace trevanto
