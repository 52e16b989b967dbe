#pragma once

#include <cstddef>
#include <vector>

#include "archive/date_key.h"

namespace trevanto {

// A set of date keys held in one flat table (open addressing): a large import adds
// thousands of keys, and a node allocated per key would cost more than the merge.
// Date keys are positive, so 0 marks a free slot.
class DateKeySet {
 public:
  bool contains(DateKey key) const;
  // Adds `key`; false when it was already there.
  bool insert(DateKey key);
  void reserve(std::size_t keys);
  void clear();
  std::size_t size() const { return size_; }

 private:
  std::size_t slot_of(DateKey key) const;
  void grow();

  std::vector<DateKey> slots_;
  std::size_t size_ = 0;
};

}  // namespace trevanto
