/*
 * Turns paths and system failures into Italian text for the user. Paths move to and from UTF-8 by
 * copying the u8string bytes unchanged. system_reason tries the portable condition first, then
 * some Windows codes, then falls back to the bare number. describe_failure picks its wording by
 * the exception's dynamic type.
 */
#include "archive/archive_error.h"

#include <cerrno>
#include <ios>
#include <new>

namespace trevanto {

std::string path_text(const std::filesystem::path& path) {
  // u8string gives UTF-8 on every platform; its char8_t bytes are copied into std::string as they
  // are.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path path_from_text(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string system_reason(const std::error_code& error) {
  // The portable condition, so Windows codes (ERROR_ACCESS_DENIED, …) and POSIX
  // numbers give the same words.
  const std::error_condition condition = error.default_error_condition();
  if (condition.category() == std::generic_category()) {
    switch (static_cast<std::errc>(condition.value())) {
      case std::errc::no_such_file_or_directory:
        return "file o cartella inesistente";
      case std::errc::permission_denied:
      case std::errc::operation_not_permitted:
        return "permesso negato";
      case std::errc::no_space_on_device:
        return "disco pieno";
      case std::errc::file_too_large:
        return "file troppo grande o disco pieno";
      case std::errc::read_only_file_system:
        return "disco di sola lettura";
      case std::errc::io_error:
        return "errore di input/output del disco";
      case std::errc::is_a_directory:
        return "è una cartella, non un file";
      case std::errc::not_a_directory:
        return "non è una cartella";
      case std::errc::device_or_resource_busy:
      case std::errc::text_file_busy:
        return "file in uso da un altro programma";
      case std::errc::file_exists:
        return "esiste già";
      case std::errc::too_many_symbolic_link_levels:
        return "è un collegamento simbolico";
      case std::errc::filename_too_long:
        return "nome troppo lungo";
      case std::errc::not_enough_memory:
        return "memoria insufficiente";
      case std::errc::too_many_files_open:
      case std::errc::too_many_files_open_in_system:
        return "troppi file aperti";
      default:
        break;
    }
  }
#ifdef _WIN32
  // Windows' own codes that have no portable condition.
  if (error.category() == std::system_category()) {
    // Reached only when no portable condition matched. Only system_category codes are read here,
    // so a generic errno of the same value is never taken for a Windows code.
    switch (error.value()) {
      case 32:  // ERROR_SHARING_VIOLATION
      case 33:  // ERROR_LOCK_VIOLATION
        return "file in uso da un altro programma";
      case 19:  // ERROR_WRITE_PROTECT
        return "disco protetto da scrittura";
      case 39:   // ERROR_HANDLE_DISK_FULL
      case 112:  // ERROR_DISK_FULL
        return "disco pieno";
      case 21:  // ERROR_NOT_READY
        return "unità non pronta";
      case 53:  // ERROR_BAD_NETPATH
      case 67:  // ERROR_BAD_NET_NAME
        return "percorso di rete non raggiungibile";
      default:
        break;
    }
  }
#endif
  // Any unlisted code, 1234 say, gives "errore di sistema 1234".
  return "errore di sistema " + std::to_string(error.value());
}

// A bare number is taken as an errno value, in the generic category.
std::string system_reason(int error_number) {
  return system_reason(std::error_code(error_number, std::generic_category()));
}

// Order matters: ArchiveError is a runtime_error, and filesystem_error and ios_base::failure are
// both system_errors, so each is tested before the general system_error that would also match it.
std::string describe_failure(const std::exception& failure) {
  if (dynamic_cast<const ArchiveError*>(&failure) != nullptr)
    return failure.what();
  if (const auto* file_failure = dynamic_cast<const std::filesystem::filesystem_error*>(&failure)) {
    std::string text = "Operazione sui file non riuscita";
    // An empty path1 is left out of the message.
    if (!file_failure->path1().empty())
      text += " su \"" + path_text(file_failure->path1()) + "\"";
    return text + ": " + system_reason(file_failure->code());
  }
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr)
    return "Memoria insufficiente per completare l'operazione.";
  if (dynamic_cast<const std::ios_base::failure*>(&failure) != nullptr)
    return "Lettura o scrittura di un file non riuscita.";
  if (const auto* system_failure = dynamic_cast<const std::system_error*>(&failure))
    return "Operazione non riuscita: " + system_reason(system_failure->code());
  return "Errore interno del programma.";
}

}  // namespace trevanto
