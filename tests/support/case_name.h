#pragma once

#include <cctype>
#include <string>

namespace trevanto::test {

// A test name from a case's description ("older than every record: inserted first"
// becomes older_than_every_record__inserted_first), for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name;
    for (const char* c = info.param.shows; *c; ++c) {
      name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
  }
};

}  // namespace trevanto::test
