// Desktop notices on Linux, on a private session bus (the test runs under
// dbus-run-session): silence when no one shows notices, the notice itself when the
// notification service is there (a stand-in that writes down what it is asked).
#include "platform/desktop_notices.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace trevanto {
namespace {

TEST(DesktopNotices, SilentWithoutAServiceOrABus) {
  EXPECT_FALSE(session_notices()->show("TREVANTO ESTRAZIONI 32", "nessuno"));
  const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(session_notices()->show("TREVANTO ESTRAZIONI 32", "nessuno"));
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

TEST(DesktopNotices, ReachTheNotificationService) {
  test::TempFolder folder;
  const std::string file = (folder / "avvisi").string();
  setenv("TREVANTO_NOTICES_FILE", file.c_str(), 1);
  pid_t service = 0;
  char* argv[] = {const_cast<char*>(TREVANTO_STAND_IN_NOTIFICATIONS), nullptr};
  ASSERT_EQ(posix_spawn(&service, argv[0], nullptr, nullptr, argv, environ), 0);
  for (int waited = 0; waited < 100 && !folder.exists("avvisi.ready"); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(folder.exists("avvisi.ready"));
  EXPECT_TRUE(session_notices()->show("TREVANTO ESTRAZIONI 32",
                                      "Lotto: aggiunte l'estrazione di martedì 18/08"));
  // A server's Latin-1 letter and a character cut short: libdbus would end the program
  // on them; they reach the service as question marks.
  EXPECT_TRUE(session_notices()->show("TREVANTO ESTRAZIONI 32", "Riga \"Caff\xE9\" \xC3"));
  kill(service, SIGTERM);
  waitpid(service, nullptr, 0);
  EXPECT_EQ(folder.read("avvisi"),
            "TREVANTO ESTRAZIONI 32|Lotto: aggiunte l'estrazione di martedì 18/08\n"
            "TREVANTO ESTRAZIONI 32|Riga \"Caff?\" ?\n");
}

}  // namespace
}  // namespace trevanto
