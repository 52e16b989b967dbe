/*
 * Checks that DateKeySet, over a growing set of clustered yyyymmdd keys, keeps each key once,
 * answers contains() correctly, empties on clear(), and rejects key 0.
 */
#include "archive/date_key_set.h"

#include <gtest/gtest.h>

#include <set>

namespace trevanto {
namespace {

TEST(DateKeySet, HoldsEveryKeyOnceThroughGrowth) {
  DateKeySet keys;
  std::set<DateKey> reference;
  // Dates cluster (same years, months), which is what the hashing must spread.
  for (int year = 1939; year <= 2039; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day : {1, 2, 15, 28}) {
        const DateKey key = year * 10000 + month * 100 + day;
        // insert() must return true exactly when std::set reports a new key.
        EXPECT_EQ(keys.insert(key), reference.insert(key).second);
      }
    }
  }
  // 20240102 was inserted in the loop, so a second insert returns false.
  EXPECT_FALSE(keys.insert(20240102));
  EXPECT_EQ(keys.size(), reference.size());
  for (DateKey key : reference)
    EXPECT_TRUE(keys.contains(key)) << key;
  EXPECT_FALSE(keys.contains(20240103));
  keys.clear();
  EXPECT_FALSE(keys.contains(20240102));
  // Key 0 is refused with std::logic_error.
  EXPECT_THROW(keys.insert(0), std::logic_error);
}

}  // namespace
}  // namespace trevanto
