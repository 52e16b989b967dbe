// The schedule on Windows: a task of the current user in the Task Scheduler, registered
// through its COM interface from the task's XML. No administrator rights: it runs in
// the user's own session, as the user.
#include <windows.h>
// (windows.h first: the COM headers need its types.)
#include <comdef.h>
#include <oleauto.h>
#include <taskschd.h>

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

class TaskSchedule : public Schedule {
 public:
  void turn_on(const ScheduledRun& run) override {
    ComThread com;
    Com<ITaskFolder> folder;
    root_folder(folder);
    Com<IRegisteredTask> task;
    const Text name(task_name());
    const Text xml(wide_text(task_xml(run)));
    VARIANT none;
    VariantInit(&none);
    const HRESULT result =
        folder->RegisterTask(name.get(), xml.get(), TASK_CREATE_OR_UPDATE, none, none,
                             TASK_LOGON_INTERACTIVE_TOKEN, none, task.out());
    if (FAILED(result))
      fail("impossibile registrare l'attività", result);
  }

  void turn_off() override {
    ComThread com;
    Com<ITaskFolder> folder;
    root_folder(folder);
    const Text name(task_name());
    const HRESULT result = folder->DeleteTask(name.get(), 0);
    if (FAILED(result) && result != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
      fail("impossibile togliere l'attività", result);
  }

  ScheduleStatus status() override {
    ComThread com;
    ScheduleStatus status;
    Com<ITaskFolder> folder;
    root_folder(folder);
    Com<IRegisteredTask> task;
    const Text name(task_name());
    if (FAILED(folder->GetTask(name.get(), task.out())))
      return status;
    status.on = true;
    status.how =
        "Utilità di pianificazione di Windows (attività \"" + utf8_text(task_name()) + "\")";
    DATE next = 0;
    SYSTEMTIME when{};
    if (SUCCEEDED(task->get_NextRunTime(&next)) && next > 0 &&
        VariantTimeToSystemTime(next, &when)) {
      char text[32];
      std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u", when.wDay, when.wMonth,
                    when.wYear, when.wHour, when.wMinute);
      status.next_run = text;
    }
    Text xml;
    if (SUCCEEDED(task->get_Xml(xml.out())))
      status.command = command_of_task_xml(
          utf8_text(xml.get() ? std::wstring_view(xml.get()) : std::wstring_view()));
    return status;
  }

 private:
  // The user's own task: each user of the machine has one of their own.
  static std::wstring task_name() {
    wchar_t user[256] = L"";
    DWORD size = 256;
    GetUserNameW(user, &size);
    return L"TREVANTO ESTRAZIONI 32 - aggiornamento (" + std::wstring(user) + L")";
  }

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
