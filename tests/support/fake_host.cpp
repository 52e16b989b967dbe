#include "tests/support/fake_host.h"

namespace trevanto::test {

ShownMessage archive_trouble_message() {
  return {kArchiveTroubleText, kArchiveTroubleTitle, MessageIcon::kExclamation};
}

ShownMessage success_message() {
  return {kSuccessText, kTitle, MessageIcon::kInformation};
}

}  // namespace trevanto::test
