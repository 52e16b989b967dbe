// The schedule on Windows: a task of the current user registered in the Task
// Scheduler, read back with its settings through the scheduler's own interface, then
// removed. (Wine's scheduler keeps a task's settings but drops its triggers: those
// are checked on the XML itself, in schedule_task_xml_test.)
#include <windows.h>
// (windows.h first: the COM headers need its types.)
#include <gtest/gtest.h>
#include <oleauto.h>
#include <taskschd.h>

#include "platform/schedule.h"
#include "platform/this_program.h"

namespace trevanto {
namespace {

constexpr const char* kId = "0123456789abcdef";

// The registered task's definition, or nothing when there is no such task.
ITaskDefinition* registered_definition() {
  ITaskService* service = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                              reinterpret_cast<void**>(&service))))
    return nullptr;
  VARIANT none;
  VariantInit(&none);
  ITaskFolder* folder = nullptr;
  IRegisteredTask* task = nullptr;
  ITaskDefinition* definition = nullptr;
  BSTR root = SysAllocString(L"\\");
  wchar_t user[256] = L"";
  DWORD size = 256;
  GetUserNameW(user, &size);
  BSTR name = SysAllocString(
      (L"TREVANTO ESTRAZIONI 32 - aggiornamento 0123456789abcdef (" + std::wstring(user) + L")")
          .c_str());
  if (SUCCEEDED(service->Connect(none, none, none, none)) &&
      SUCCEEDED(service->GetFolder(root, &folder)) && SUCCEEDED(folder->GetTask(name, &task)))
    task->get_Definition(&definition);
  SysFreeString(name);
  SysFreeString(root);
  if (task)
    task->Release();
  if (folder)
    folder->Release();
  service->Release();
  return definition;
}

TEST(WindowsSchedule, RegistersTheUsersTaskWithItsSettingsAndRemovesIt) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  const auto schedule = user_schedule();
  schedule->turn_off(kId);
  EXPECT_FALSE(schedule->status(kId).on);

  schedule->turn_on({kId, this_program(), {"--auto", "--folder", "C:\\Giochi & Lotto\\archivi\\"}});
  const ScheduleStatus status = schedule->status(kId);
  EXPECT_TRUE(status.on);
  EXPECT_TRUE(status.trouble.empty()) << status.trouble;
  EXPECT_EQ(schedule->ids(), std::vector<std::string>{kId});
  ITaskDefinition* definition = registered_definition();
  ASSERT_NE(definition, nullptr);
  ITaskSettings* settings = nullptr;
  ASSERT_TRUE(SUCCEEDED(definition->get_Settings(&settings)));
  VARIANT_BOOL flag = VARIANT_FALSE;
  settings->get_StartWhenAvailable(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE) << "a missed run is caught up";
  settings->get_DisallowStartIfOnBatteries(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE) << "runs on battery";
  settings->get_StopIfGoingOnBatteries(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);
  TASK_INSTANCES_POLICY instances = TASK_INSTANCES_PARALLEL;
  settings->get_MultipleInstances(&instances);
  EXPECT_EQ(instances, TASK_INSTANCES_IGNORE_NEW) << "one run at a time";
  BSTR limit = nullptr;
  settings->get_ExecutionTimeLimit(&limit);
  EXPECT_STREQ(limit, L"PT10M");
  SysFreeString(limit);
  settings->Release();
  definition->Release();

  // On again replaces it; off removes it, and off again is no error.
  schedule->turn_on({kId, this_program(), {"--auto"}});
  schedule->turn_off(kId);
  EXPECT_FALSE(schedule->status(kId).on);
  EXPECT_EQ(registered_definition(), nullptr);
  EXPECT_TRUE(schedule->ids().empty());
  schedule->turn_off(kId);
  CoUninitialize();
}

}  // namespace
}  // namespace trevanto
