/*
 * Builds the Task Scheduler XML for a scheduled run and reads the command back out of such XML.
 * task_xml quotes each argument with windows_argument, joins them with spaces and XML-escapes the
 * result. command_of_task_xml finds the first Command and Arguments elements by plain text search,
 * not by an XML parser, and unescapes them.
 */
#include "platform/schedule_task_xml.h"

#include "archive/archive_error.h"

namespace trevanto {
namespace {

// Escapes &, <, > and " in one pass, so the & of an entity written here is never escaped a second
// time.
std::string escaped(const std::string& text) {
  std::string xml;
  for (const char c : text) {
    switch (c) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      default:
        xml += c;
    }
  }
  return xml;
}

// The &amp; entity goes last, so "&amp;lt;" becomes "&lt;" and stays that way instead of turning
// into "<".
std::string unescaped(std::string text) {
  for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                      {"&gt;", ">"},
                                      {"&quot;", "\""},
                                      {"&apos;", "'"},
                                      {"&amp;", "&"}}) {
    // The search resumes after the replacement, so a replaced character is never searched again.
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + plain.size()))
      text.replace(at, entity.size(), plain);
  }
  return text;
}

// Gives the text of the first element written exactly as <name>. It is empty when that tag is
// absent; with no closing tag it is the rest of the text.
std::string element(const std::string& xml, const std::string& name) {
  const std::string open = "<" + name + ">";
  const std::size_t start = xml.find(open);
  if (start == std::string::npos)
    return {};
  const std::size_t from = start + open.size();
  return unescaped(xml.substr(from, xml.find("</" + name + ">", from) - from));
}

// A trigger on the days given, at a time, up to half an hour later at random. The
// start date is only where the repetition begins: any past day.
std::string calendar_trigger(const std::string& time, const std::string& schedule) {
  // StartBoundary carries no zone offset, so the time is read as the computer's local time.
  return "    <CalendarTrigger>\n"
         "      <StartBoundary>2026-01-01T" +
         time +
         "</StartBoundary>\n"
         "      <RandomDelay>PT30M</RandomDelay>\n" +
         schedule + "    </CalendarTrigger>\n";
}

}  // namespace

std::string windows_argument(const std::string& word) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // n backslashes before a quote become 2n+1; before any other character they stay as they are.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled because the closing quote comes next.
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::string task_xml(const ScheduledRun& run) {
  std::string arguments;
  for (const std::string& argument : run.arguments)
    arguments += (arguments.empty() ? "" : " ") + windows_argument(argument);
  // Command holds the program path without quotes; only Arguments holds quoted words.
  return "<Task version=\"1.2\" "
         "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
         "  <RegistrationInfo>\n"
         "    <Description>TREVANTO ESTRAZIONI 32: aggiorna gli archivi dopo ogni estrazione "
         "(martedì, giovedì, venerdì e sabato alle 23:30, e ogni giorno alle 9:00, ora del "
         "computer)</Description>\n"
         "  </RegistrationInfo>\n"
         "  <Triggers>\n" +
         calendar_trigger("23:30:00",
                          "      <ScheduleByWeek>\n"
                          "        <DaysOfWeek><Tuesday /><Thursday /><Friday /><Saturday />"
                          "</DaysOfWeek>\n"
                          "        <WeeksInterval>1</WeeksInterval>\n"
                          "      </ScheduleByWeek>\n") +
         calendar_trigger("09:00:00",
                          "      <ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay>\n") +
         "  </Triggers>\n"
         "  <Principals>\n"
         "    <Principal id=\"Author\">\n"
         "      <LogonType>InteractiveToken</LogonType>\n"
         "      <RunLevel>LeastPrivilege</RunLevel>\n"
         "    </Principal>\n"
         "  </Principals>\n"
         "  <Settings>\n"
         "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
         "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
         "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
         "    <StartWhenAvailable>true</StartWhenAvailable>\n"
         "    <ExecutionTimeLimit>PT10M</ExecutionTimeLimit>\n"
         "    <Enabled>true</Enabled>\n"
         "  </Settings>\n"
         "  <Actions Context=\"Author\">\n"
         "    <Exec>\n"
         "      <Command>" +
         escaped(path_text(run.program)) +
         "</Command>\n"
         "      <Arguments>" +
         escaped(arguments) +
         "</Arguments>\n"
         "    </Exec>\n"
         "  </Actions>\n"
         "</Task>\n";
}

std::string command_of_task_xml(const std::string& xml) {
  const std::string command = element(xml, "Command");
  const std::string arguments = element(xml, "Arguments");
  // With no arguments the command stands alone, with no trailing space.
  return arguments.empty() ? command : command + " " + arguments;
}

}  // namespace trevanto
