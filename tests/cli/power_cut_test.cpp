// Simulated power cuts: a real trevanto-cli run is recorded operation by operation
// (tests/support/power_cut_recorder.c), and every disk state a cut after each operation
// could leave is built under a conservative model: bytes not yet flushed may be lost,
// cut short or read back as zeros; a create, rename or removal not yet followed by a
// flush of its folder may be lost; each file and each name on its own.
//
// With Windows' promises only, the program runs without syncfs (as it runs on Windows)
// and a flush of a folder is nothing: a file's flushed bytes last (what FlushFileBuffers
// promises); a rename asked with write-through is taken to last once it returns (what
// NTFS and FAT do, though Windows documents MOVEFILE_WRITE_THROUGH only for a move done
// as copy and delete), and every other name change (a new file, a removal) may be lost. NTFS keeps
// its name changes in order in its log: a cut keeps those up to some point, and a rename that lasts
// takes every earlier one with it. FAT and exFAT may keep any of them, in any order. Each state
// then gets one normal start (an update with no update file: it takes back an interrupted import
// and rebuilds delay files that may be stale), after which "00", "SE" and "14" must be as before
// the run, as after it, or as after one of its update files, and the delay files must follow "00";
// once the user was told the import succeeded, as after it.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "archive/archive_format.h"
#include "archive/checked_text.h"
#include "archive/delay_files.h"
#include "archive/record_format.h"
#include "archive/rollback_journal.h"
#include "import/text_draw_record.h"
#include "tests/support/case_name.h"
#include "tests/support/cli_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_scenario.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;
using Folder = std::map<std::string, std::string>;  // name -> bytes

Folder read_folder(const fs::path& folder) {
  Folder files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = test::read_file(entry.path());
  return files;
}

void write_folder(const fs::path& folder, const Folder& files) {
  fs::remove_all(folder);
  fs::create_directory(folder);
  for (const auto& [name, bytes] : files)
    test::write_file(folder / name, bytes);
}

// "00", "SE" and "14" of a folder.
Folder archives_of(const Folder& folder) {
  Folder archives;
  for (const char* name : {"00", "SE", "14"}) {
    if (const auto found = folder.find(name); found != folder.end())
      archives[name] = found->second;
  }
  return archives;
}

Folder delay_files_of(const Folder& folder) {
  Folder delays;
  for (const auto& [name, bytes] : folder) {
    if (name.size() <= 2 && name.find_first_not_of("0123456789") == std::string::npos)
      delays[name] = bytes;
  }
  return delays;
}

// What is wrong with the delay files of a folder: they must be what "00" gives.
std::string delay_files_wrong(const fs::path& folder) {
  const auto format = select_lotto_archive(fs::exists(folder / "00"), false);
  std::string wrong;
  const std::vector<std::string> expected = expected_delay_files(folder / "00", *format);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const fs::path file = folder / std::to_string(k);
    if (!fs::exists(file) || test::read_file(file) != expected[k])
      wrong += " delay file " + std::to_string(k);
  }
  return wrong;
}

// What the file system promises after a power cut.
enum class Promises {
  kLinux,            // fsync of a file or a folder, syncfs
  kWindowsInOrder,   // Windows on NTFS: flushed bytes, write-through renames, names in order
  kWindowsAnyOrder,  // Windows on FAT or exFAT: the same, names kept in any order
};

// The folder as the disk holds it (durable) and as the program sees it (current).
class DiskModel {
 public:
  DiskModel(const Folder& initial, Promises promises) : promises_(promises) {
    for (const auto& [name, bytes] : initial) {
      files_.push_back({bytes, bytes});
      durable_names_[name] = current_names_[name] = static_cast<int>(files_.size()) - 1;
    }
  }

  // Applies one recorded operation; `data` holds a write's bytes.
  void apply(const std::string& op, std::istringstream& fields, const std::string& data) {
    if (op == "O") {
      int fd = 0;
      int flags = 0;
      std::string name;
      fields >> fd >> flags;
      std::getline(fields >> std::ws, name);
      if (name == ".") {
        fds_[fd] = kFolder;
        return;
      }
      auto bound = current_names_.find(name);
      if (bound == current_names_.end()) {
        files_.push_back({});
        bound = current_names_.emplace(name, static_cast<int>(files_.size()) - 1).first;
        renamed_.push_back({name, bound->second});
      } else if (flags & O_TRUNC) {
        files_[bound->second].current.clear();
      }
      fds_[fd] = bound->second;
    } else if (op == "W") {
      int fd = 0;
      std::size_t offset = 0;
      fields >> fd >> offset;
      std::string& bytes = files_[fds_.at(fd)].current;
      if (bytes.size() < offset + data.size())
        bytes.resize(offset + data.size(), '\0');
      bytes.replace(offset, data.size(), data);
    } else if (op == "T") {
      int fd = 0;
      std::size_t length = 0;
      fields >> fd >> length;
      files_[fds_.at(fd)].current.resize(length, '\0');
    } else if (op == "S") {
      int fd = 0;
      fields >> fd;
      if (fds_.at(fd) != kFolder)
        files_[fds_.at(fd)].durable = files_[fds_.at(fd)].current;
      else if (promises_ == Promises::kLinux)
        names_last();
    } else if (op == "A") {
      names_last();
      for (File& file : files_)
        file.durable = file.current;
    } else if (op == "C") {
      int fd = 0;
      fields >> fd;
      fds_.erase(fd);
    } else if (op == "R") {
      std::string rest;
      std::getline(fields >> std::ws, rest);
      const std::string from = rest.substr(0, rest.find('\t'));
      const std::string to = rest.substr(rest.find('\t') + 1);
      const int file = current_names_.at(from);
      current_names_[to] = file;
      current_names_.erase(from);
      renamed_.push_back({to, file});
      renamed_.push_back({from, kGone});
      // Windows renames with write-through: the rename lasts when it returns, and on
      // NTFS every name change before it too.
      if (promises_ == Promises::kWindowsInOrder) {
        names_last();
      } else if (promises_ == Promises::kWindowsAnyOrder) {
        durable_names_[to] = file;
        durable_names_.erase(from);
      }
    } else if (op == "U") {
      std::string name;
      std::getline(fields >> std::ws, name);
      current_names_.erase(name);
      renamed_.push_back({name, kGone});
    }
  }

  // Every state a cut now could leave, once each.
  std::vector<Folder> cut_states() const {
    if (promises_ == Promises::kWindowsInOrder)
      return cut_states_in_order();
    std::set<Folder> states;
    const auto pending_names = names_not_flushed();
    const auto pending_files = files_not_flushed();
    for (const bool names_current : {true, false}) {
      for (const Content everything : {Content::kCurrent, Content::kDurable}) {
        states.insert(build(names_current, {}, everything, {}));
        // One name the other way; on FAT, where names are kept in any order, every
        // set of them (there are few: Windows' renames last at once).
        for (const std::string& name : pending_names)
          states.insert(build(names_current, {name}, everything, {}));
        if (promises_ == Promises::kWindowsAnyOrder && pending_names.size() <= kEverySet) {
          for (unsigned set = 1; set < (1u << pending_names.size()); ++set) {
            std::set<std::string> flipped;
            for (std::size_t k = 0; k < pending_names.size(); ++k) {
              if (set & (1u << k))
                flipped.insert(pending_names[k]);
            }
            states.insert(build(names_current, flipped, everything, {}));
          }
        }
      }
      // One file's bytes lost, cut short or zeros, the rest kept.
      for (const int file : pending_files) {
        for (const Content content : {Content::kDurable, Content::kHalf, Content::kZeros})
          states.insert(build(names_current, {}, Content::kCurrent, {{file, content}}));
      }
    }
    return {states.begin(), states.end()};
  }

 private:
  enum class Content { kCurrent, kDurable, kHalf, kZeros };
  struct File {
    std::string durable;
    std::string current;
  };
  static constexpr int kFolder = -1;
  static constexpr int kGone = -1;  // a name change that removes the name
  static constexpr std::size_t kEverySet = 10;

  void names_last() {
    durable_names_ = current_names_;
    renamed_.clear();
  }

  // Names kept in order: those on the disk, then the first `kept` changes since.
  std::map<std::string, int> names_after(std::size_t kept) const {
    std::map<std::string, int> names = durable_names_;
    for (std::size_t i = 0; i < kept; ++i) {
      if (renamed_[i].second == kGone)
        names.erase(renamed_[i].first);
      else
        names[renamed_[i].first] = renamed_[i].second;
    }
    return names;
  }

  std::vector<Folder> cut_states_in_order() const {
    std::set<Folder> states;
    const auto pending_files = files_not_flushed();
    for (std::size_t kept = 0; kept <= renamed_.size(); ++kept) {
      const auto names = names_after(kept);
      for (const Content everything : {Content::kCurrent, Content::kDurable})
        states.insert(folder_of(names, everything, {}));
      if (kept != 0 && kept != renamed_.size())
        continue;
      for (const int file : pending_files) {
        for (const Content content : {Content::kDurable, Content::kHalf, Content::kZeros})
          states.insert(folder_of(names, Content::kCurrent, {{file, content}}));
      }
    }
    return {states.begin(), states.end()};
  }

  Folder folder_of(const std::map<std::string, int>& names, Content everything,
                   const std::map<int, Content>& one) const {
    Folder folder;
    for (const auto& [name, file] : names) {
      const auto special = one.find(file);
      folder[name] = content(files_[static_cast<std::size_t>(file)],
                             special == one.end() ? everything : special->second);
    }
    return folder;
  }

  std::vector<std::string> names_not_flushed() const {
    std::set<std::string> names;
    for (const auto& [name, file] : current_names_) {
      const auto durable = durable_names_.find(name);
      if (durable == durable_names_.end() || durable->second != file)
        names.insert(name);
    }
    for (const auto& [name, file] : durable_names_) {
      if (!current_names_.count(name))
        names.insert(name);
    }
    return {names.begin(), names.end()};
  }

  std::vector<int> files_not_flushed() const {
    std::vector<int> files;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].durable != files_[i].current)
        files.push_back(static_cast<int>(i));
    }
    return files;
  }

  std::string content(const File& file, Content kind) const {
    switch (kind) {
      case Content::kCurrent:
        return file.current;
      case Content::kDurable:
        return file.durable;
      case Content::kHalf:
        return file.current.size() > file.durable.size()
                   ? file.current.substr(0, (file.durable.size() + file.current.size()) / 2)
                   : file.durable;
      case Content::kZeros: {
        std::string bytes = file.current;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          if (i >= file.durable.size() || file.durable[i] != bytes[i])
            bytes[i] = '\0';
        }
        return bytes;
      }
    }
    return file.current;
  }

  // The names current (or durable), but for `flipped`; every file's bytes as
  // `everything` says, but for the files in `one`.
  Folder build(bool names_current, const std::set<std::string>& flipped, Content everything,
               const std::map<int, Content>& one) const {
    std::map<std::string, int> names;
    std::set<std::string> all;
    for (const auto& [name, file] : current_names_)
      all.insert(name);
    for (const auto& [name, file] : durable_names_)
      all.insert(name);
    for (const std::string& name : all) {
      const bool current = names_current != (flipped.count(name) > 0);
      const auto& source = current ? current_names_ : durable_names_;
      if (const auto found = source.find(name); found != source.end())
        names[name] = found->second;
    }
    return folder_of(names, everything, one);
  }

  Promises promises_;
  std::vector<File> files_;
  std::map<std::string, int> durable_names_;
  std::map<std::string, int> current_names_;
  // The name changes since the names were last all on the disk, in order.
  std::vector<std::pair<std::string, int>> renamed_;
  std::map<int, int> fds_;
};

// Reads the recorder's log and calls `after_each` with the model after every operation.
template <typename AfterEach>
void replay(const fs::path& log, DiskModel& model, AfterEach after_each) {
  std::ifstream in(log, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string op;
    fields >> op;
    std::string data;
    if (op == "W") {
      std::istringstream sizes(line.substr(2));
      long long fd = 0, offset = 0, length = 0;
      sizes >> fd >> offset >> length;
      data.resize(static_cast<std::size_t>(length));
      in.read(data.data(), length);
    }
    model.apply(op, fields, data);
    after_each();
  }
}

struct PowerCutCase {
  const char* shows;
  void (*prepare)(const fs::path& folder, const fs::path& outside);
  std::vector<std::string> command;  // after --folder FOLDER; "{OUT}" is `outside`
  // The folder holds an interrupted import: after any start it must be taken back.
  bool interrupted = false;
};

void update_files(const test::UpdateScenario& scenario, const fs::path& folder) {
  test::prepare_update_scenario(scenario, folder);
}

const fs::path kHistory = fs::path(TREVANTO_TEST_DATA) / "history";

class PowerCuts : public ::testing::TestWithParam<std::tuple<PowerCutCase, Promises>> {};

// The archives as the run leaves them after each of its update files (none, the first,
// the first two, …); for a results text or the history, before and after.
std::vector<Folder> milestones(const Folder& initial, const fs::path& folder,
                               const std::vector<std::string>& args) {
  std::vector<std::string> update_files;
  for (const auto& [name, bytes] : initial) {
    if (name.ends_with(".qze"))
      update_files.push_back(name);
  }
  std::vector<Folder> found{archives_of(initial)};
  for (std::size_t kept = update_files.empty() ? 0 : 1; kept <= update_files.size(); ++kept) {
    Folder start = initial;
    for (std::size_t k = kept; k < update_files.size(); ++k)
      start.erase(update_files[k]);
    write_folder(folder, start);
    test::run_cli(TREVANTO_CLI_PATH, args, {});
    found.push_back(archives_of(read_folder(folder)));
  }
  return found;
}

// One normal start: an update with no update file in the folder.
void start_once(const fs::path& folder, const Folder& state) {
  Folder without_update_files;
  for (const auto& [name, bytes] : state) {
    if (!name.ends_with(".qze"))
      without_update_files[name] = bytes;
  }
  write_folder(folder, without_update_files);
  test::run_cli(TREVANTO_CLI_PATH, {"--folder", folder.string(), "update"}, {});
}

TEST_P(PowerCuts, EveryStateACutCanLeaveEndsAsBeforeOrAsAfterTheRun) {
  const PowerCutCase& c = std::get<0>(GetParam());
  const Promises promises = std::get<1>(GetParam());
  test::TempFolder work;
  const fs::path folder = work / "archivi";
  fs::create_directory(folder);
  c.prepare(folder, work.path());
  const Folder initial = read_folder(folder);
  std::vector<std::string> args = {"--folder", folder.string()};
  for (std::string word : c.command) {
    if (word.starts_with("{OUT}"))
      word.replace(0, 5, work.path().string());
    args.push_back(word);
  }
  std::vector<Folder> allowed = milestones(initial, folder, args);
  if (c.interrupted)
    allowed.erase(allowed.begin());
  const Folder after = allowed.back();

  write_folder(folder, initial);
  const fs::path log = work / "operations.log";
  std::vector<std::string> environment = {std::string("LD_PRELOAD=") + TREVANTO_POWER_RECORDER,
                                          "TREVANTO_POWER_LOG=" + log.string(),
                                          "TREVANTO_POWER_FOLDER=" + folder.string()};
  if (promises != Promises::kLinux)
    environment.push_back("TREVANTO_POWER_NO_SYNCFS=1");
  test::run_cli(TREVANTO_CLI_PATH, args, environment);
  ASSERT_EQ(archives_of(read_folder(folder)), after) << "the recorded run differs";

  DiskModel model(initial, promises);
  std::map<Folder, bool> states;  // each state, and whether the user was told by then
  int operation = 0;
  replay(log, model, [&] {
    ++operation;
    for (Folder& state : model.cut_states())
      states.emplace(std::move(state), false);
  });
  ASSERT_GT(operation, 10);
  // The user is told when the run ends: whatever a cut can still undo then, it must
  // not undo the import.
  for (Folder& state : model.cut_states())
    states[std::move(state)] = true;

  int wrong = 0;
  for (const auto& [state, reported] : states) {
    start_once(folder, state);
    const Folder archives = archives_of(read_folder(folder));
    // The delay files follow "00", or are still those before the run.
    std::string problem = delay_files_wrong(folder);
    if (!problem.empty() && archives == allowed.front() &&
        delay_files_of(read_folder(folder)) == delay_files_of(initial))
      problem.clear();
    // The record of the draws stored from texts is whole, old or new, or not there.
    const Folder files = read_folder(folder);
    if (const auto noted = files.find(kTextDrawsFileName);
        noted != files.end() && !checked_body(noted->second))
      problem += " the record of the text draws is damaged";
    if (reported && archives != after)
      problem += " archives not as after the run the user was told of";
    else if (std::find(allowed.begin(), allowed.end(), archives) == allowed.end())
      problem += " archives neither as before nor as after";
    if (!problem.empty() && ++wrong <= 5) {
      std::string files;
      for (const auto& [name, bytes] : state)
        files += " " + name + "(" + std::to_string(bytes.size()) + ")";
      ADD_FAILURE() << "a state left by a cut ends wrong:" << problem << "; the state:" << files;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << states.size() << " states after " << operation << " operations";
  std::cout << "[ power cut ] " << c.shows << ": " << operation << " operations, " << states.size()
            << " states, " << wrong << " wrong\n";
}

// "update__an_append_on_Linux", "…_on_NTFS", "…_on_FAT".
struct PowerCutName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name;
    for (const char* c = std::get<0>(info.param).shows; *c; ++c)
      name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    switch (std::get<1>(info.param)) {
      case Promises::kLinux:
        return name + "_on_Linux";
      case Promises::kWindowsInOrder:
        return name + "_on_NTFS";
      case Promises::kWindowsAnyOrder:
        return name + "_on_FAT";
    }
    return name;
  }
};

INSTANTIATE_TEST_SUITE_P(
    Imports, PowerCuts,
    ::testing::Combine(
        ::testing::
            Values(PowerCutCase{"update, an append",
                                [](const fs::path& folder, const fs::path&) {
                                  update_files({"", {{2, 1, 0}}}, folder);
                                },
                                {"update"}},
                   PowerCutCase{"update, an insertion listed newest first",
                                [](const fs::path& folder, const fs::path&) {
                                  update_files({"", {{10, 25, 40}}}, folder);
                                },
                                {"update"}},
                   PowerCutCase{"update, several files",
                                [](const fs::path& folder, const fs::path&) {
                                  update_files({"", {{30, 20}, {3, 2}, {1, 0, 20}}}, folder);
                                },
                                {"update"}},
                   PowerCutCase{"update, delay files already there",
                                [](const fs::path& folder, const fs::path&) {
                                  update_files({"", {{1, 0}}}, folder);
                                  test::run_cli(TREVANTO_CLI_PATH,
                                                {"--folder", folder.string(), "delays"}, {});
                                },
                                {"update"}},
                   PowerCutCase{
                       "lotto FILE",
                       [](const fs::path& folder, const fs::path& outside) {
                         update_files({"", {{0}}}, folder);
                         fs::remove(folder / "a.qze");
                         test::write_file(outside / "pagina.txt", test::real_lotto_results_text(0));
                       },
                       {"lotto", "{OUT}/pagina.txt"}},
                   PowerCutCase{"lotto FILE --replace, a draw put right",
                                [](const fs::path& folder, const fs::path& outside) {
                                  update_files({"", {}}, folder);
                                  // The newest draw stored with a slip: BARI's first
                                  // two numbers swapped; the page has them right.
                                  std::string lotto = test::read_file(folder / "00");
                                  const std::size_t at =
                                      lotto.size() - kLottoRecordLength11 + kDateTextLength;
                                  std::swap(lotto[at], lotto[at + 2]);
                                  std::swap(lotto[at + 1], lotto[at + 3]);
                                  test::write_file(folder / "00", lotto);
                                  test::run_cli(TREVANTO_CLI_PATH,
                                                {"--folder", folder.string(), "delays"}, {});
                                  test::write_file(outside / "pagina.txt",
                                                   test::real_lotto_results_text(0));
                                },
                                {"lotto", "--replace", "{OUT}/pagina.txt"}},
                   PowerCutCase{"superenalotto FILE",
                                [](const fs::path& folder, const fs::path& outside) {
                                  update_files({"", {{0}}}, folder);
                                  fs::remove(folder / "a.qze");
                                  // Delay files that follow "00": this import has none to
                                  // rebuild.
                                  test::run_cli(TREVANTO_CLI_PATH,
                                                {"--folder", folder.string(), "delays"}, {});
                                  test::write_file(outside / "pagina.txt",
                                                   test::real_super_enalotto_results_text(0));
                                },
                                {"superenalotto", "{OUT}/pagina.txt"}},
                   PowerCutCase{"a start that takes back an interrupted import",
                                [](const fs::path& folder, const fs::path&) {
                                  update_files({"", {{0}}}, folder);
                                  fs::remove(folder / "a.qze");
                                  // What a cut during an append of two draws and the counter
                                  // leaves: the journal, the archives and "14" half written.
                                  const std::string lotto = test::read_file(folder / "00");
                                  const std::string super = test::read_file(folder / "SE");
                                  const std::string counter = test::read_file(folder / "14");
                                  write_journal(
                                      folder,
                                      Journal{{ArchiveUndo{"00",
                                                           kLottoRecordLength11,
                                                           static_cast<std::int64_t>(lotto.size()),
                                                           {}},
                                               ArchiveUndo{"SE",
                                                           kSuperEnalottoRecordLength,
                                                           static_cast<std::int64_t>(super.size()),
                                                           {}}},
                                              CounterUndo{"14", counter}});
                                  mark_delay_files_stale(folder);
                                  test::write_file(folder / "00", lotto + lotto.substr(0, 150));
                                  test::write_file(folder / "SE", super + super.substr(0, 25));
                                  test::write_file(folder / "14", " 99\r\n");
                                },
                                {"update"},
                                true},
                   PowerCutCase{
                       "a start that takes back an interrupted replacement",
                       [](const fs::path& folder, const fs::path&) {
                         update_files({"", {{0}}}, folder);
                         fs::remove(folder / "a.qze");
                         // What a cut after the rename of a rewritten "00" leaves: the
                         // journal names the record replaced, the archive has the new.
                         std::string lotto = test::read_file(folder / "00");
                         const std::size_t at = lotto.size() - kLottoRecordLength11;
                         const std::string old_record = lotto.substr(at);
                         const auto date = parse_archive_date_text(
                             std::string_view(old_record).substr(0, kDateTextLength));
                         write_journal(
                             folder,
                             Journal{{ArchiveUndo{"00",
                                                  kLottoRecordLength11,
                                                  static_cast<std::int64_t>(lotto.size()),
                                                  {},
                                                  {ReplacedRecord{date_key(*date), old_record}}}},
                                     std::nullopt});
                         mark_delay_files_stale(folder);
                         std::swap(lotto[at + kDateTextLength], lotto[at + kDateTextLength + 2]);
                         std::swap(lotto[at + kDateTextLength + 1],
                                   lotto[at + kDateTextLength + 3]);
                         test::write_file(folder / "00", lotto);
                       },
                       {"update"},
                       true},
                   PowerCutCase{
                       "history FILE",
                       [](const fs::path& folder, const fs::path&) {
                         // The history fixture covers the first three draws and
                         // the last five: one of each is missing.
                         const std::string real = test::read_file(test::real_archive("00"));
                         const std::size_t length = kLottoRecordLength11;
                         const std::size_t count = real.size() / length;
                         std::string stored = real.substr(0, length) +
                                              real.substr(2 * length, (count - 4) * length) +
                                              real.substr((count - 1) * length);
                         test::write_file(folder / "00", stored);
                         test::write_file(folder / "14", " 9\r\n");
                       },
                       {"history", TREVANTO_TEST_DATA "/history/storico.txt"}}),
        ::testing::Values(Promises::kLinux, Promises::kWindowsInOrder, Promises::kWindowsAnyOrder)),
    PowerCutName());

}  // namespace
}  // namespace trevanto
