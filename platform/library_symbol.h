#pragma once

#include <dlfcn.h>

namespace trevanto {

// Points `function` at the symbol `name` of a library opened with dlopen; false when
// the library has no such symbol. For the libraries loaded only when they are needed
// (libcurl, libdbus), whose absence must never stop the program from starting.
template <typename Function>
bool resolve_symbol(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace trevanto
