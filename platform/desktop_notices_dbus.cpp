// Notices through org.freedesktop.Notifications on the session bus. libdbus is loaded
// when a notice is to be given, as libcurl is when a download needs it: most runs give
// none, and a system without it only loses the notices.
#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstdint>

#include "archive/utf8_text.h"
#include "platform/desktop_notices.h"
#include "platform/library_symbol.h"

namespace trevanto {
namespace {

// The functions of libdbus the notice needs.
struct DbusLibrary {
  void (*error_init)(DBusError*);
  void (*error_free)(DBusError*);
  // A private connection, not the one libdbus shares, so closing it after the notice leaves other
  // users of the session bus alone.
  DBusConnection* (*bus_get_private)(DBusBusType, DBusError*);
  void (*set_exit_on_disconnect)(DBusConnection*, dbus_bool_t);
  void (*connection_close)(DBusConnection*);
  void (*connection_unref)(DBusConnection*);
  DBusMessage* (*new_method_call)(const char*, const char*, const char*, const char*);
  void (*message_unref)(DBusMessage*);
  void (*iter_init_append)(DBusMessage*, DBusMessageIter*);
  dbus_bool_t (*append_basic)(DBusMessageIter*, int, const void*);
  dbus_bool_t (*open_container)(DBusMessageIter*, int, const char*, DBusMessageIter*);
  dbus_bool_t (*close_container)(DBusMessageIter*, DBusMessageIter*);
  DBusMessage* (*send_with_reply_and_block)(DBusConnection*, DBusMessage*, int, DBusError*);
};

// Runs for every notice: the library is opened again each time and never closed, and dlopen
// answers with the copy already loaded. All thirteen functions must resolve; the chain stops at
// the first missing one.
bool load(DbusLibrary& dbus) {
  void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
  return library != nullptr && resolve_symbol(library, "dbus_error_init", dbus.error_init) &&
         resolve_symbol(library, "dbus_error_free", dbus.error_free) &&
         resolve_symbol(library, "dbus_bus_get_private", dbus.bus_get_private) &&
         resolve_symbol(library, "dbus_connection_set_exit_on_disconnect",
                        dbus.set_exit_on_disconnect) &&
         resolve_symbol(library, "dbus_connection_close", dbus.connection_close) &&
         resolve_symbol(library, "dbus_connection_unref", dbus.connection_unref) &&
         resolve_symbol(library, "dbus_message_new_method_call", dbus.new_method_call) &&
         resolve_symbol(library, "dbus_message_unref", dbus.message_unref) &&
         resolve_symbol(library, "dbus_message_iter_init_append", dbus.iter_init_append) &&
         resolve_symbol(library, "dbus_message_iter_append_basic", dbus.append_basic) &&
         resolve_symbol(library, "dbus_message_iter_open_container", dbus.open_container) &&
         resolve_symbol(library, "dbus_message_iter_close_container", dbus.close_container) &&
         resolve_symbol(library, "dbus_connection_send_with_reply_and_block",
                        dbus.send_with_reply_and_block);
}

// How long a notice may take to be accepted before it is given up.
constexpr int kReplyMilliseconds = 5000;

class DbusNotices : public DesktopNotices {
 public:
  bool show(const std::string& title, const std::string& text) override {
    DbusLibrary dbus{};
    if (!load(dbus))
      return false;
    DBusError error;
    // The error only collects libdbus's reason, which is dropped at once; the null connection
    // alone decides the outcome.
    dbus.error_init(&error);
    DBusConnection* bus = dbus.bus_get_private(DBUS_BUS_SESSION, &error);
    dbus.error_free(&error);
    if (bus == nullptr)
      return false;
    // A bus that goes away must not end the program, as libdbus would by default.
    dbus.set_exit_on_disconnect(bus, false);
    const bool shown = notify(dbus, bus, title, text);
    // A private connection has to be closed before its last reference goes, in this order.
    dbus.connection_close(bus);
    dbus.connection_unref(bus);
    return shown;
  }

 private:
  // Builds and sends one Notify call, and returns true only when the notification service answered
  // within kReplyMilliseconds.
  static bool notify(const DbusLibrary& dbus, DBusConnection* bus, const std::string& title_given,
                     const std::string& text_given) {
    // libdbus ends the program on a string that is no UTF-8: a server's or a folder's
    // bytes never reach it as they are.
    const std::string title = valid_utf8(title_given);
    const std::string text = valid_utf8(text_given);
    DBusMessage* call =
        dbus.new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                             "org.freedesktop.Notifications", "Notify");
    if (call == nullptr)
      return false;
    // The arguments follow the order the Notify method takes: application name, id to replace,
    // icon, summary, body, actions, hints and expiry.
    const char* application = "TREVANTO ESTRAZIONI 32";
    const char* icon = "trevanto";
    // String arguments are passed as the address of a char pointer; these point into title and
    // text, which live until the call has been sent.
    const char* summary = title.c_str();
    const char* body = text.c_str();
    // An id of 0 asks for a new notice rather than the replacement of one shown before.
    const std::uint32_t replaces = 0;
    // -1 leaves it to the notification server how long the notice stays.
    const std::int32_t expires = -1;
    DBusMessageIter arguments;
    DBusMessageIter actions;
    DBusMessageIter hints;
    dbus.iter_init_append(call, &arguments);
    // Actions and hints are sent as empty containers, opened and closed at once; the first step
    // libdbus refuses stops the chain, and then nothing is sent.
    const bool built = dbus.append_basic(&arguments, DBUS_TYPE_STRING, &application) &&
                       dbus.append_basic(&arguments, DBUS_TYPE_UINT32, &replaces) &&
                       dbus.append_basic(&arguments, DBUS_TYPE_STRING, &icon) &&
                       dbus.append_basic(&arguments, DBUS_TYPE_STRING, &summary) &&
                       dbus.append_basic(&arguments, DBUS_TYPE_STRING, &body) &&
                       dbus.open_container(&arguments, DBUS_TYPE_ARRAY, "s", &actions) &&
                       dbus.close_container(&arguments, &actions) &&
                       dbus.open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                       dbus.close_container(&arguments, &hints) &&
                       dbus.append_basic(&arguments, DBUS_TYPE_INT32, &expires);
    DBusMessage* reply = nullptr;
    if (built) {
      DBusError error;
      dbus.error_init(&error);
      // Blocks for up to five seconds; a timeout or an error reply leaves reply null.
      reply = dbus.send_with_reply_and_block(bus, call, kReplyMilliseconds, &error);
      dbus.error_free(&error);
    }
    // The call is released whether or not it was sent.
    dbus.message_unref(call);
    if (reply == nullptr)
      return false;
    // Only the arrival of a reply counts; the id it carries is not read.
    dbus.message_unref(reply);
    return true;
  }
};

}  // namespace

// Nothing is loaded here; each show loads libdbus and connects anew.
std::unique_ptr<DesktopNotices> session_notices() {
  return std::make_unique<DbusNotices>();
}

}  // namespace trevanto
