/* For the libraries the tests preload into a real trevanto-cli. */
#pragma once

#include <dlfcn.h>

/* The next definition of a libc function; the union keeps ISO C's rule that an object
 * pointer is never cast to a function pointer. */
#define NEXT(name)               \
  (((union {                     \
     void* object;               \
     __typeof__(&name) function; \
   }){dlsym(RTLD_NEXT, #name)})  \
       .function)
