/*
 * Keeps a set of positive date keys in one power-of-two table with linear probing, where 0 marks a
 * free slot. insert() keeps the table at most half full by calling grow() first, which goes
 * through reserve() to build a larger table and reinsert every stored key. slot_of() finds either
 * the key or the free slot where it would go.
 */
#include "archive/date_key_set.h"

#include <stdexcept>

namespace trevanto {
namespace {

constexpr DateKey kFree = 0;

// The smallest power of two from 16 that is at least twice `keys`: 20 keys go 16, 32, then 64.
std::size_t table_size_for(std::size_t keys) {
  std::size_t size = 16;
  while (size < keys * 2)
    size *= 2;
  return size;
}

}  // namespace

std::size_t DateKeySet::slot_of(DateKey key) const {
  // Multiplicative hashing spreads the clustered YYYYMMDD values over the table.
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = (static_cast<std::size_t>(key) * 0x9E3779B97F4A7C15ull) >> 20 & mask;
  // This always ends, because the table is kept at most half full and so has a free slot.
  while (slots_[slot] != kFree && slots_[slot] != key)
    slot = (slot + 1) & mask;
  return slot;
}

bool DateKeySet::contains(DateKey key) const {
  // An empty table is checked first, since its mask would be computed from size 0.
  return !slots_.empty() && slots_[slot_of(key)] == key;
}

bool DateKeySet::insert(DateKey key) {
  if (key <= kFree)
    throw std::logic_error("date keys are positive");
  // An empty table grows here too: reserve(8) gives 16 slots.
  if ((size_ + 1) * 2 > slots_.size())
    grow();
  const std::size_t slot = slot_of(key);
  if (slots_[slot] == key)
    return false;
  slots_[slot] = key;
  ++size_;
  return true;
}

void DateKeySet::reserve(std::size_t keys) {
  if (table_size_for(keys) <= slots_.size())
    return;
  std::vector<DateKey> old = std::move(slots_);
  slots_.assign(table_size_for(keys), kFree);
  size_ = 0;
  for (DateKey key : old) {
    if (key != kFree)
      insert(key);
  }
}

void DateKeySet::grow() {
  reserve(size_ + 1 > 8 ? (size_ + 1) * 2 : 8);
}

void DateKeySet::clear() {
  slots_.clear();
  size_ = 0;
}

}  // namespace trevanto
