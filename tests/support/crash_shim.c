/* Preloaded into a real trevanto-cli run to kill it at a chosen step of its file
 * writing: the N-th open for writing, write, flush, truncation, rename or removal
 * (TREVANTO_CRASH_AT=N), or, with TREVANTO_CRASH_TORN=1, the N-th write after only
 * half of its bytes reached the file. TREVANTO_CRASH_COUNT_FILE names a file that
 * receives the number of steps a run took, so a test knows every N to try. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include "tests/support/next_libc.h"

static long crash_at = -1;
static int torn = 0;
static long steps = 0;
static const char* count_file = NULL;

__attribute__((constructor)) static void read_settings(void) {
  const char* at = getenv("TREVANTO_CRASH_AT");
  const char* torn_text = getenv("TREVANTO_CRASH_TORN");
  crash_at = at ? atol(at) : -1;
  torn = torn_text && torn_text[0] == '1';
  count_file = getenv("TREVANTO_CRASH_COUNT_FILE");
}

__attribute__((destructor)) static void write_count(void) {
  if (!count_file)
    return;
  FILE* out = fopen(count_file, "w");
  if (out) {
    fprintf(out, "%ld\n", steps);
    fclose(out);
  }
}

static void die(void) {
  kill(getpid(), SIGKILL);
  _exit(137);
}

/* True when this step is the one to crash at. Torn runs count writes only. */
static int crash_here(int is_write) {
  if (torn && !is_write)
    return 0;
  return ++steps == crash_at;
}

ssize_t write(int fd, const void* bytes, size_t size) {
  if (fd > 2 && crash_here(1)) {
    if (torn && size > 1)
      NEXT(write)(fd, bytes, size / 2);
    die();
  }
  return NEXT(write)(fd, bytes, size);
}

int fsync(int fd) {
  if (crash_here(0))
    die();
  return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
  if (crash_here(0))
    die();
  return NEXT(fdatasync)(fd);
}

int ftruncate(int fd, off_t length) {
  if (crash_here(0))
    die();
  return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off_t length) {
  if (crash_here(0))
    die();
  return NEXT(ftruncate64)(fd, length);
}

int rename(const char* from, const char* to) {
  if (crash_here(0))
    die();
  return NEXT(rename)(from, to);
}

int unlink(const char* name) {
  if (crash_here(0))
    die();
  return NEXT(unlink)(name);
}

int remove(const char* name) {
  if (crash_here(0))
    die();
  return NEXT(remove)(name);
}

static int opens_for_writing(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
}

int open(const char* name, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (mode_t)va_arg(args, int);
  va_end(args);
  if (opens_for_writing(flags) && crash_here(0))
    die();
  return NEXT(open)(name, flags, mode);
}

int open64(const char* name, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (mode_t)va_arg(args, int);
  va_end(args);
  if (opens_for_writing(flags) && crash_here(0))
    die();
  return NEXT(open64)(name, flags, mode);
}
