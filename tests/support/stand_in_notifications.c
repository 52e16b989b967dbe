/* A stand-in for the desktop's notification service (org.freedesktop.Notifications) on
 * the session bus of a test: every Notify it receives is written as "summary|body" to
 * the file $TREVANTO_NOTICES_FILE; it says it is ready by creating "$...FILE.ready",
 * and ends when it has had no call for ten seconds. */
#include <dbus/dbus.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void answer_notify(DBusConnection* bus, DBusMessage* call, const char* file) {
  const char* application = "";
  dbus_uint32_t replaces = 0;
  const char* icon = "";
  const char* summary = "";
  const char* body = "";
  DBusMessageIter arguments;
  if (dbus_message_iter_init(call, &arguments)) {
    dbus_message_iter_get_basic(&arguments, &application);
    dbus_message_iter_next(&arguments);
    dbus_message_iter_get_basic(&arguments, &replaces);
    dbus_message_iter_next(&arguments);
    dbus_message_iter_get_basic(&arguments, &icon);
    dbus_message_iter_next(&arguments);
    dbus_message_iter_get_basic(&arguments, &summary);
    dbus_message_iter_next(&arguments);
    dbus_message_iter_get_basic(&arguments, &body);
  }
  FILE* out = fopen(file, "a");
  if (out) {
    fprintf(out, "%s|%s\n", summary, body);
    fclose(out);
  }
  DBusMessage* reply = dbus_message_new_method_return(call);
  const dbus_uint32_t id = 1;
  dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
  dbus_connection_send(bus, reply, NULL);
  dbus_message_unref(reply);
}

int main(void) {
  const char* file = getenv("TREVANTO_NOTICES_FILE");
  if (!file)
    return 2;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (!bus)
    return 1;
  if (dbus_bus_request_name(bus, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                            &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
    return 1;
  char ready[4096];
  snprintf(ready, sizeof ready, "%s.ready", file);
  FILE* mark = fopen(ready, "w");
  if (mark)
    fclose(mark);
  int idle = 0;
  while (idle < 100 && dbus_connection_read_write(bus, 100)) {
    DBusMessage* message = dbus_connection_pop_message(bus);
    if (!message) {
      ++idle;
      continue;
    }
    idle = 0;
    if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify"))
      answer_notify(bus, message, file);
    dbus_message_unref(message);
  }
  return 0;
}
