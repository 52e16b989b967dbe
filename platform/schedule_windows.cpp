// The schedule on Windows: a task of the current user in the Task Scheduler, registered
// through its COM interface from the task's XML. No administrator rights: it runs in
// the user's own session, as the user.
#include <windows.h>
// (windows.h first: the COM headers need its types.)
#include <comdef.h>
#include <oleauto.h>
#include <taskschd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "archive/archive_error.h"
#include "platform/desktop_notices.h"
#include "platform/schedule.h"
#include "platform/schedule_task_xml.h"
#include "platform/windows_text.h"

namespace trevanto {
namespace {

// A COM interface released when it goes.
template <typename Interface>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (pointer_ != nullptr)
      pointer_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  Interface** out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// A BSTR freed when it goes.
class Text {
 public:
  explicit Text(const std::wstring& text) : text_(SysAllocString(text.c_str())) {}
  Text() = default;
  ~Text() { SysFreeString(text_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  BSTR get() const { return text_; }
  BSTR* out() { return &text_; }

 private:
  BSTR text_ = nullptr;
};

[[noreturn]] void fail(const std::string& what, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
  throw ArchiveError("Utilità di pianificazione: " + what + " (errore " + code + ")",
                     std::filesystem::path());
}

// COM for this thread while the object lives.
class ComThread {
 public:
  ComThread() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComThread() {
    if (SUCCEEDED(result_))
      CoUninitialize();
  }
  ComThread(const ComThread&) = delete;
  ComThread& operator=(const ComThread&) = delete;

 private:
  HRESULT result_;
};

// A DATE of the computer's local time as seconds since 1970 (UTC).
std::optional<std::int64_t> unix_time(DATE local) {
  SYSTEMTIME here{};
  SYSTEMTIME utc{};
  FILETIME file{};
  if (!VariantTimeToSystemTime(local, &here) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &here, &utc) || !SystemTimeToFileTime(&utc, &file))
    return std::nullopt;
  const std::int64_t ticks =
      (static_cast<std::int64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  // FILETIME counts 100 ns from 1601.
  return ticks / 10000000 - 11644473600LL;
}

// The prefix of every task of the program; the current user's name closes each name.
constexpr const wchar_t* kTaskPrefix = L"TREVANTO ESTRAZIONI 32 - aggiornamento";

std::wstring user_name() {
  wchar_t user[256] = L"";
  DWORD size = 256;
  GetUserNameW(user, &size);
  return user;
}

// The user's own task for a folder's id: each user of the machine has their own. The
// first version had one per user, without an id.
std::wstring task_name(const std::string& id) {
  return std::wstring(kTaskPrefix) + (id.empty() ? L"" : L" " + wide_text(id)) + L" (" +
         user_name() + L")";
}

// The folder id in the name of one of this user's tasks; nothing for any other task.
std::optional<std::string> id_of_task(const std::wstring& name) {
  const std::wstring prefix = kTaskPrefix;
  const std::wstring suffix = L" (" + user_name() + L")";
  if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return std::nullopt;
  std::wstring id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (!id.empty() && id[0] == L' ')
    id.erase(0, 1);
  return utf8_text(id);
}

// Where the scheduler cannot list its tasks (Wine's cannot), the files it keeps them
// in, one per task under its name, in the system's Tasks folder.
std::vector<std::string> ids_of_task_files() {
  std::vector<std::string> found;
  wchar_t system[MAX_PATH] = L"";
  if (GetSystemDirectoryW(system, MAX_PATH) == 0)
    return found;
  WIN32_FIND_DATAW entry{};
  const HANDLE search =
      FindFirstFileW((std::wstring(system) + L"\\Tasks\\" + kTaskPrefix + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE)
    return found;
  do {
    if (const auto id = id_of_task(entry.cFileName))
      found.push_back(*id);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

class TaskSchedule : public Schedule {
 public:
  void turn_on(const ScheduledRun& run) override {
    ComThread com;
    Com<ITaskFolder> folder;
    root_folder(folder);
    Com<IRegisteredTask> task;
    const Text name(task_name(run.id));
    const Text xml(wide_text(task_xml(run)));
    VARIANT none;
    VariantInit(&none);
    const HRESULT result =
        folder->RegisterTask(name.get(), xml.get(), TASK_CREATE_OR_UPDATE, none, none,
                             TASK_LOGON_INTERACTIVE_TOKEN, none, task.out());
    if (FAILED(result))
      fail("impossibile registrare l'attività", result);
  }

  void turn_off(const std::string& id) override {
    ComThread com;
    Com<ITaskFolder> folder;
    root_folder(folder);
    const Text name(task_name(id));
    const HRESULT result = folder->DeleteTask(name.get(), 0);
    if (FAILED(result) && result != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
      fail("impossibile togliere l'attività", result);
  }

  ScheduleStatus status(const std::string& id) override {
    ComThread com;
    ScheduleStatus status;
    Com<ITaskFolder> folder;
    root_folder(folder);
    Com<IRegisteredTask> task;
    const Text name(task_name(id));
    if (FAILED(folder->GetTask(name.get(), task.out())))
      return status;
    status.on = true;
    status.how =
        "Utilità di pianificazione di Windows (attività \"" + utf8_text(task_name(id)) + "\")";
    DATE next = 0;
    if (SUCCEEDED(task->get_NextRunTime(&next)) && next > 0)
      status.next_run = unix_time(next);
    VARIANT_BOOL enabled = VARIANT_TRUE;
    if (SUCCEEDED(task->get_Enabled(&enabled)) && enabled == VARIANT_FALSE)
      status.trouble = "l'attività è disattivata nell'Utilità di pianificazione";
    return status;
  }

  std::vector<std::string> ids() override {
    ComThread com;
    Com<ITaskFolder> folder;
    root_folder(folder);
    std::vector<std::string> found;
    Com<IRegisteredTaskCollection> tasks;
    LONG count = 0;
    if (FAILED(folder->GetTasks(TASK_ENUM_HIDDEN, tasks.out())) || FAILED(tasks->get_Count(&count)))
      return ids_of_task_files();
    for (LONG i = 1; i <= count; ++i) {
      VARIANT index;
      VariantInit(&index);
      index.vt = VT_I4;
      index.lVal = i;
      Com<IRegisteredTask> task;
      Text name;
      if (FAILED(tasks->get_Item(index, task.out())) || FAILED(task->get_Name(name.out())) ||
          name.get() == nullptr)
        continue;
      if (const auto id = id_of_task(name.get()))
        found.push_back(*id);
    }
    return found;
  }

 private:
  static void root_folder(Com<ITaskFolder>& folder) {
    Com<ITaskService> service;
    HRESULT result = CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ITaskService, reinterpret_cast<void**>(service.out()));
    if (FAILED(result))
      fail("servizio non disponibile", result);
    VARIANT none;
    VariantInit(&none);
    result = service->Connect(none, none, none, none);
    if (result == SCHED_E_SERVICE_NOT_RUNNING)
      fail("il servizio non è avviato (Servizi di Windows, \"Utilità di pianificazione\")", result);
    if (FAILED(result))
      fail("impossibile collegarsi al servizio", result);
    const Text root(L"\\");
    result = service->GetFolder(root.get(), folder.out());
    if (FAILED(result))
      fail("cartella delle attività non disponibile", result);
  }
};

class NoDesktopNotices : public DesktopNotices {
 public:
  bool show(const std::string&, const std::string&) override { return false; }
};

}  // namespace

std::unique_ptr<Schedule> user_schedule() {
  return std::make_unique<TaskSchedule>();
}

std::unique_ptr<DesktopNotices> session_notices() {
  return std::make_unique<NoDesktopNotices>();
}

}  // namespace trevanto
