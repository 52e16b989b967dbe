// The Windows task the schedule registers, read as the Task Scheduler reads it: its
// triggers (which Wine's scheduler keeps none of, so they are checked here), its
// settings, and the command line, whose words Windows programs must read back whole.
#include "platform/schedule_task_xml.h"

#include <gtest/gtest.h>

#include <regex>

namespace trevanto {
namespace {

std::vector<std::string> all_of(const std::string& xml, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), expression);
       it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

TEST(TaskXml, RunsAfterEveryDrawAndEveryMorningCatchingUpOnBatteryOnceAtATime) {
  const std::string xml = task_xml({"0123456789abcdef",
                                    "C:\\Programmi\\TREVANTO\\trevanto.exe",
                                    {"--auto", "--folder", "D:\\Lotto & Co\\archivi"}});
  // Two calendar triggers in the computer's local time (no zone after the time), as
  // its description says, half an hour of random delay each.
  EXPECT_NE(xml.find("ora del computer"), std::string::npos);
  EXPECT_EQ(all_of(xml, "<StartBoundary>\\d{4}-\\d\\d-\\d\\dT([0-9:]+)</StartBoundary>"),
            (std::vector<std::string>{"23:30:00", "09:00:00"}));
  EXPECT_EQ(all_of(xml, "<RandomDelay>(\\w+)</RandomDelay>"),
            (std::vector<std::string>{"PT30M", "PT30M"}));
  EXPECT_NE(xml.find("<DaysOfWeek><Tuesday /><Thursday /><Friday /><Saturday /></DaysOfWeek>"),
            std::string::npos);
  EXPECT_NE(xml.find("<ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay>"),
            std::string::npos);
  for (const char* setting :
       {"<StartWhenAvailable>true</StartWhenAvailable>",
        "<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>",
        "<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>",
        "<MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>",
        "<ExecutionTimeLimit>PT10M</ExecutionTimeLimit>", "<LogonType>InteractiveToken</LogonType>",
        "<RunLevel>LeastPrivilege</RunLevel>"})
    EXPECT_NE(xml.find(setting), std::string::npos) << setting;
  // The folder's "&" escaped in the XML, given back whole.
  EXPECT_NE(xml.find("Lotto &amp; Co"), std::string::npos);
  EXPECT_EQ(command_of_task_xml(xml),
            "C:\\Programmi\\TREVANTO\\trevanto.exe \"--auto\" \"--folder\" \"D:\\Lotto & "
            "Co\\archivi\"");
}

TEST(TaskXml, EveryWordIsReadBackWholeByAWindowsProgram) {
  const std::pair<const char*, const char*> cases[] = {
      {"semplice", "\"semplice\""},
      {"con spazi", "\"con spazi\""},
      {"", "\"\""},
      // A folder's last backslash would escape the closing quote.
      {"D:\\archivi\\", "\"D:\\archivi\\\\\""},
      {"C:\\a\\b", "\"C:\\a\\b\""},
      {"dice \"sì\"", "\"dice \\\"sì\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
  };
  for (const auto& [word, quoted] : cases)
    EXPECT_EQ(windows_argument(word), quoted) << word;
}

}  // namespace
}  // namespace trevanto
