/* Preloaded into a real trevanto-cli run to record every file-system operation it makes
 * inside one folder (TREVANTO_POWER_FOLDER), in order, into TREVANTO_POWER_LOG: what a
 * power cut at any point could undo. One line per operation, a write followed by its
 * bytes:
 *   O fd flags name      an open (name relative to the folder; "." is the folder)
 *   W fd offset length   then `length` bytes
 *   T fd length          ftruncate
 *   S fd                 fsync or fdatasync (of a file, or of the folder)
 *   A                    syncfs: everything on the disk
 *   C fd                 close
 *   R from\tto           rename
 *   U name               unlink or remove
 * With TREVANTO_POWER_NO_SYNCFS set, syncfs fails as where the system has none
 * (Windows): the program then takes the way it takes there. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "tests/support/next_libc.h"

enum { kMaxFds = 4096 };
static int log_fd = -1;
static const char* folder = NULL;
static size_t folder_length = 0;
static char watched[kMaxFds];
static char appending[kMaxFds];

__attribute__((constructor)) static void start(void) {
  const char* log = getenv("TREVANTO_POWER_LOG");
  folder = getenv("TREVANTO_POWER_FOLDER");
  if (!log || !folder)
    return;
  folder_length = strlen(folder);
  log_fd = NEXT(open)(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

static void put(const char* bytes, size_t size) {
  while (log_fd >= 0 && size > 0) {
    const ssize_t written = NEXT(write)(log_fd, bytes, size);
    if (written <= 0)
      return;
    bytes += written;
    size -= (size_t)written;
  }
}

static void line(const char* format, ...) {
  char text[8192];
  va_list args;
  va_start(args, format);
  const int size = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (size > 0)
    put(text, (size_t)size < sizeof text ? (size_t)size : sizeof text - 1);
}

/* The name inside the watched folder, or NULL for any other path. */
static const char* inside(const char* path) {
  if (log_fd < 0 || !path || strncmp(path, folder, folder_length) != 0)
    return NULL;
  const char* rest = path + folder_length;
  if (*rest == '\0')
    return ".";
  if (*rest != '/')
    return NULL;
  return rest + 1;
}

static int opened(int fd, int flags, const char* path) {
  const char* name = inside(path);
  if (fd >= 0 && fd < kMaxFds) {
    watched[fd] = name != NULL;
    appending[fd] = (flags & O_APPEND) != 0;
    if (name)
      line("O %d %d %s\n", fd, flags, name);
  }
  return fd;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (mode_t)va_arg(args, int);
  va_end(args);
  return opened(NEXT(open)(path, flags, mode), flags, path);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = (mode_t)va_arg(args, int);
  va_end(args);
  return opened(NEXT(open64)(path, flags, mode), flags, path);
}

static int is_watched(int fd) {
  return log_fd >= 0 && fd >= 0 && fd < kMaxFds && watched[fd];
}

ssize_t write(int fd, const void* bytes, size_t size) {
  if (!is_watched(fd))
    return NEXT(write)(fd, bytes, size);
  off_t offset = lseek(fd, 0, SEEK_CUR);
  if (appending[fd]) {
    struct stat status;
    offset = fstat(fd, &status) == 0 ? status.st_size : offset;
  }
  const ssize_t written = NEXT(write)(fd, bytes, size);
  if (written > 0) {
    line("W %d %lld %lld\n", fd, (long long)offset, (long long)written);
    put(bytes, (size_t)written);
  }
  return written;
}

static int truncated(int fd, off_t length, int result) {
  if (result == 0 && is_watched(fd))
    line("T %d %lld\n", fd, (long long)length);
  return result;
}

int ftruncate(int fd, off_t length) {
  return truncated(fd, length, NEXT(ftruncate)(fd, length));
}

int ftruncate64(int fd, off_t length) {
  return truncated(fd, length, NEXT(ftruncate64)(fd, length));
}

int fsync(int fd) {
  const int result = NEXT(fsync)(fd);
  if (result == 0 && is_watched(fd))
    line("S %d\n", fd);
  return result;
}

int fdatasync(int fd) {
  const int result = NEXT(fdatasync)(fd);
  if (result == 0 && is_watched(fd))
    line("S %d\n", fd);
  return result;
}

int syncfs(int fd) {
  if (getenv("TREVANTO_POWER_NO_SYNCFS")) {
    errno = ENOSYS;
    return -1;
  }
  const int result = NEXT(syncfs)(fd);
  if (result == 0 && log_fd >= 0)
    line("A\n");
  return result;
}

int close(int fd) {
  if (is_watched(fd)) {
    watched[fd] = 0;
    line("C %d\n", fd);
  }
  return NEXT(close)(fd);
}

int rename(const char* from, const char* to) {
  const int result = NEXT(rename)(from, to);
  const char* old_name = inside(from);
  const char* new_name = inside(to);
  if (result == 0 && old_name && new_name)
    line("R %s\t%s\n", old_name, new_name);
  return result;
}

int unlink(const char* path) {
  const int result = NEXT(unlink)(path);
  if (result == 0 && inside(path))
    line("U %s\n", inside(path));
  return result;
}

int remove(const char* path) {
  const int result = NEXT(remove)(path);
  if (result == 0 && inside(path))
    line("U %s\n", inside(path));
  return result;
}
