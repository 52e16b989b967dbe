/*
 * Writes files on top of OsFile so they are never left half-written. ReplacementFile gathers
 * bytes, writes them into a newly created temporary file, and in commit() flushes, closes and
 * renames it over the target. The other functions append to, cut, flush, remove or read one
 * existing file. Every failure becomes an ArchiveError from fail(), naming the path and the
 * system's reason. An uncommitted ReplacementFile removes its temporary file when destroyed.
 */
#include "archive/durable_file.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "archive/archive_error.h"

namespace trevanto {
namespace {

// Writes gather in buffer_ until at least this many bytes (65536) wait, then go out in one
// write_all call.
constexpr std::size_t kWriteBlockBytes = 1 << 16;

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file,
                       const std::error_code& error) {
  throw ArchiveError(what + " \"" + path_text(file) + "\": " + system_reason(error), file);
}

}  // namespace

ReplacementFile::ReplacementFile(std::filesystem::path temporary, std::filesystem::path target,
                                 Flush flush)
    : temporary_(std::move(temporary)), target_(std::move(target)), flush_(flush) {
  // A temporary file left by a run that died is ours to replace; removing a name never
  // follows a symbolic link.
  std::error_code error;
  std::filesystem::remove(temporary_, error);
  file_ = OsFile::create_new(temporary_, error);
  if (!file_.is_open())
    fail("Impossibile creare il file", temporary_, error);
}

ReplacementFile::~ReplacementFile() {
  // After commit the temporary name has been renamed away, so only an unfinished or failed
  // replacement has one to remove.
  if (!committed_)
    discard();
}

void ReplacementFile::discard() noexcept {
  file_.close();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void ReplacementFile::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteBlockBytes)
    flush_buffer();
}

void ReplacementFile::flush_buffer() {
  const std::error_code error = file_.write_all(buffer_);
  // Emptied even on failure, so the bytes are never written twice.
  buffer_.clear();
  if (error) {
    discard();
    fail("Scrittura non riuscita nel file", temporary_, error);
  }
}

void ReplacementFile::commit() {
  // Sends out what is still buffered, however small.
  flush_buffer();
  std::error_code error;
  if (flush_ != Flush::kNone)
    error = file_.flush_to_disk();
  // Every handle on the new file is closed before the rename: Windows refuses to
  // rename a file that is still open.
  const std::error_code closed = file_.close();
  // The first error is kept: a flush failure is reported even when the close also fails.
  if (!error)
    error = closed;
  if (error) {
    discard();
    fail("Scrittura non riuscita nel file", temporary_, error);
  }
  // The target is touched only once the whole new content is written and closed.
  error = replace_by_rename(temporary_, target_);
  if (error) {
    discard();
    fail("Impossibile sostituire il file", target_, error);
  }
  // Set right after the rename, since the temporary name is gone. Only kToDisk flushes the folder
  // here; kBytesOnly leaves that to the batch's caller.
  committed_ = true;
  if (flush_ == Flush::kToDisk)
    flush_folder(target_.parent_path());
}

std::filesystem::path own_temporary(const std::filesystem::path& folder, const std::string& name) {
  std::random_device random;
  char suffix[32];
  // Two random values, each as eight hex digits, give 21 characters, which fit the 32-byte buffer
  // with its terminator.
  std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", random(), random());
  return folder / (name + suffix);
}

void replace_file(const std::filesystem::path& target, const std::filesystem::path& temporary,
                  std::string_view bytes, Flush flush) {
  // If write or commit throws, the destructor removes the temporary file.
  ReplacementFile file(temporary, target, flush);
  file.write(bytes);
  file.commit();
}

void append_to_file(const std::filesystem::path& file, std::string_view bytes, Flush flush) {
  std::error_code error;
  OsFile out = OsFile::open_for_append(file, error);
  if (!out.is_open())
    fail("Impossibile aprire in scrittura il file", file, error);
  // A negative length means it could not be read. The write is then skipped and no cut is tried.
  const std::int64_t old_length = out.length(error);
  if (!error)
    error = out.write_all(bytes);
  if (!error && flush != Flush::kNone)
    error = out.flush_to_disk();
  if (error) {
    // Whatever part of the new records reached the file goes again, so the archive
    // keeps only whole records. No wait for the disk: the step's journal, already on
    // it, cuts the file back again after a power cut.
    if (old_length >= 0)
      out.cut_to_length(old_length);
    out.close();
    fail("Scrittura non riuscita nel file", file, error);
  }
  // A close that fails after a good write still throws.
  error = out.close();
  if (error)
    fail("Scrittura non riuscita nel file", file, error);
}

void flush_existing_file(const std::filesystem::path& file) {
  std::error_code error;
  OsFile out = OsFile::open_for_update(file, error);
  if (!out.is_open())
    fail("Impossibile aprire in scrittura il file", file, error);
  error = out.flush_to_disk();
  const std::error_code closed = out.close();
  // The flush error, when there is one, is the one reported.
  if (error || closed)
    fail("Scrittura non riuscita nel file", file, error ? error : closed);
}

void cut_file(const std::filesystem::path& file, std::int64_t length) {
  std::error_code error;
  OsFile out = OsFile::open_for_update(file, error);
  if (!out.is_open())
    fail("Impossibile aprire in scrittura il file", file, error);
  error = out.cut_to_length(length);
  // The cut is flushed before closing, so a shorter file is on the disk when this returns.
  if (!error)
    error = out.flush_to_disk();
  const std::error_code closed = out.close();
  if (!error)
    error = closed;
  if (error)
    fail("Impossibile accorciare il file", file, error);
}

void empty_file(const std::filesystem::path& file) {
  cut_file(file, 0);
}

void remove_file(const std::filesystem::path& file) {
  std::error_code error;
  // A missing file is no error here; only a file that stays throws.
  std::filesystem::remove(file, error);
  if (error)
    fail("Impossibile eliminare il file", file, error);
}

std::string read_small_file(const std::filesystem::path& file, std::size_t limit) {
  std::error_code error;
  // status() follows symbolic links, and a missing file sets `error` and fails here.
  const auto status = std::filesystem::status(file, error);
  if (error)
    fail("Impossibile leggere il file", file, error);
  if (std::filesystem::is_directory(status)) {
    fail("Impossibile leggere il file", file, std::make_error_code(std::errc::is_a_directory));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in)
    fail("Impossibile leggere il file", file, std::make_error_code(std::errc::permission_denied));
  std::string content;
  char block[4096];
  try {
    // libstdc++ reports a failed read by throwing from inside the stream buffer.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
      content.append(block, static_cast<std::size_t>(in.gcount()));
      // Checked after each block, so a file of exactly `limit` bytes passes and one byte more
      // throws.
      if (content.size() > limit) {
        throw ArchiveError("Il file \"" + path_text(file) + "\" è troppo grande", file);
      }
    }
  } catch (const std::ios_base::failure&) {
    fail("Impossibile leggere il file", file, std::make_error_code(std::errc::io_error));
  }
  // End of file sets failbit and eofbit, which are normal here; only badbit is a read error.
  if (in.bad())
    fail("Impossibile leggere il file", file, std::make_error_code(std::errc::io_error));
  return content;
}

}  // namespace trevanto
