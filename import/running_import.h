#pragma once

namespace trevanto {

// Marks an import as running for as long as it lives: a message box of that import
// keeps the event loop going, and nothing may start a second import over the same
// window state meanwhile.
class RunningImport {
 public:
  explicit RunningImport(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningImport() { flag_ = false; }
  RunningImport(const RunningImport&) = delete;
  RunningImport& operator=(const RunningImport&) = delete;

 private:
  bool& flag_;
};

}  // namespace trevanto
