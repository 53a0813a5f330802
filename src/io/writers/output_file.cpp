#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif
#endif

namespace line_constants {

namespace {

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// The temporary files being written, removed by a signal that ends the run.
constexpr std::size_t kMaxPending = 8;
char pending_temporaries[kMaxPending][4096];

void remove_pending_and_reraise(int signal_number) {
  for (const char* pending : pending_temporaries) {
    if (pending[0] != '\0') {
      std::remove(pending);
    }
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void set_pending(std::size_t slot, const std::string& path) {
  const std::size_t length = std::min(path.size(), sizeof pending_temporaries[slot] - 1);
  std::memcpy(pending_temporaries[slot], path.data(), length);
  pending_temporaries[slot][length] = '\0';
}

void clear_pending(std::size_t slot) { pending_temporaries[slot][0] = '\0'; }

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// What is written directly is held in memory up to this many bytes, and
// beyond them in an unnamed temporary file, so that a long output (a sweep)
// is never held whole in memory.
constexpr std::size_t kHeldInMemory = std::size_t{1} << 20;

// An unnamed temporary file that holds what is written directly at the
// end; null when none can be made (the text is then held in memory).
std::FILE* holding_file() {
  std::FILE* file = std::tmpfile();
#ifndef _WIN32
  // With standard output (or input, or error) closed, the file would take
  // its descriptor, and standard output's text would go into itself.
  if (file != nullptr && ::fileno(file) <= STDERR_FILENO) {
    const int moved = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    std::fclose(file);
    file = moved >= 0 ? ::fdopen(moved, "w+b") : nullptr;
    if (file == nullptr && moved >= 0) {
      ::close(moved);
    }
  }
#endif
  return file;
}

}  // namespace

// Where an output goes: a file replaced through a temporary one (`staged`),
// or a target written directly (standard output, or a device or pipe at
// `path`) from what is held for it.
struct OutputTarget {
  std::string path;  // the file written (a symbolic link's target); empty: standard output
  bool staged = false;
  std::string temporary;
  std::size_t slot = 0;
  // The temporary file, or the unnamed one that holds what is written
  // directly beyond kHeldInMemory; null for a direct target with no such
  // file: `held` holds it.
  std::FILE* file = nullptr;
  std::string held;
  bool no_holding_file = false;  // none could be made: all is held in memory
};

OutputSink::OutputSink() = default;

OutputSink::~OutputSink() { abandon(); }

void OutputSink::abandon() {
  for (OutputTarget& target : targets_) {
    if (target.file != nullptr) {
      std::fclose(target.file);
      target.file = nullptr;
    }
    if (target.staged) {
      std::remove(target.temporary.c_str());
      clear_pending(target.slot);
      target.staged = false;
    }
  }
  targets_.clear();
}

std::optional<std::string> OutputSink::write(std::size_t output, std::string_view text) {
  OutputTarget& target = targets_.at(output);
  if (target.file == nullptr && !target.staged) {
    target.held.append(text);
    if (target.held.size() <= kHeldInMemory || target.no_holding_file) {
      return std::nullopt;
    }
    target.file = holding_file();
    target.no_holding_file = target.file == nullptr;
    if (target.no_holding_file) {
      return std::nullopt;
    }
    text = target.held;
  }
  if (std::fwrite(text.data(), 1, text.size(), target.file) != text.size()) {
    return target.staged ? system_error("error writing " + target.path)
                         : system_error("error writing a temporary file for " +
                                        (target.path.empty() ? std::string("standard output") : target.path));
  }
  if (!target.staged) {
    std::string().swap(target.held);
  }
  return std::nullopt;
}

namespace {

// Passes what is held (in `file`, or else in `held`) to `put`, a block at
// a time; false when `put` fails or what is held cannot be read back.
template <typename Put>
bool pass_held(std::FILE* file, const std::string& held, Put put) {
  if (file == nullptr) {
    return put(std::string_view(held));
  }
  if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    return false;
  }
  std::vector<char> block(std::size_t{1} << 16);
  for (;;) {
    const std::size_t read = std::fread(block.data(), 1, block.size(), file);
    if (read > 0 && !put(std::string_view(block.data(), read))) {
      return false;
    }
    if (read < block.size()) {
      return std::ferror(file) == 0;
    }
  }
}

// Makes every staged temporary file complete on disk and closes it; the
// first failure's error. The other files stay open for abandon().
std::optional<std::string> finish_staged(std::vector<OutputTarget>& targets) {
  for (OutputTarget& target : targets) {
    if (!target.staged) {
      continue;
    }
#ifdef _WIN32
    const bool written = std::fflush(target.file) == 0 && _commit(_fileno(target.file)) == 0;
#else
    const bool written = std::fflush(target.file) == 0 && ::fsync(::fileno(target.file)) == 0;
#endif
    const int saved = errno;
    const bool closed = std::fclose(target.file) == 0;
    target.file = nullptr;
    if (!written || !closed) {
      errno = written ? errno : saved;
      return system_error("error writing " + target.path);
    }
  }
  return std::nullopt;
}

}  // namespace

#ifdef _WIN32

std::optional<std::string> write_standard_output(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    return system_error("error writing standard output");
  }
  return std::nullopt;
}

std::optional<std::string> OutputSink::open(const std::vector<std::string>& paths) {
  abandon();
  if (paths.size() > kMaxPending) {
    return "too many outputs for one run";
  }
  // Ctrl-C or Ctrl-Break while the files are written removes them before the run ends.
  for (const int signal_number : {SIGINT, SIGBREAK}) {
    std::signal(signal_number, remove_pending_and_reraise);
  }
  for (const std::string& path : paths) {
    OutputTarget& target = targets_.emplace_back();
    target.slot = targets_.size() - 1;
    target.path = path;
    if (path.empty()) {
      continue;
    }
    target.temporary = path + ".tmp" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(target.slot);
    target.file = std::fopen(target.temporary.c_str(), "wb");
    if (target.file == nullptr) {
      const std::string error = system_error("cannot create a temporary file in " + directory_of(path));
      abandon();
      return error;
    }
    target.staged = true;
    set_pending(target.slot, target.temporary);
  }
  return std::nullopt;
}

std::optional<std::string> OutputSink::commit() {
  // First every temporary file complete on disk.
  if (auto error = finish_staged(targets_)) {
    abandon();
    return error;
  }
  // Then standard output: its failure still replaces no file.
  for (OutputTarget& target : targets_) {
    if (target.staged) {
      continue;
    }
    bool put_failed = false;
    const bool passed = pass_held(target.file, target.held, [&](std::string_view block) {
      put_failed = std::fwrite(block.data(), 1, block.size(), stdout) != block.size();
      return !put_failed;
    });
    if (!passed || std::fflush(stdout) != 0) {
      const std::string error =
          system_error(put_failed || passed ? "error writing standard output"
                                            : "error reading the temporary file for standard output");
      abandon();
      return error;
    }
  }
  // Last, each temporary file moved over its file.
  for (OutputTarget& target : targets_) {
    if (!target.staged) {
      continue;
    }
    if (MoveFileExA(target.temporary.c_str(), target.path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
      const std::string error = "cannot replace " + target.path;
      abandon();
      return error;
    }
    clear_pending(target.slot);
    target.staged = false;
  }
  abandon();
  return std::nullopt;
}

#else

namespace {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The longest name of a directory entry that every POSIX system allows.
constexpr std::size_t kNameMax = 255;
// Links followed before a path is taken to loop (as the system's own limit).
constexpr int kMaxLinks = 40;

// `path` with its symbolic links followed, as far as they lead (a link to
// a path that does not exist yet gives that path); empty when the links
// loop.
std::string followed(std::string path) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return path;
    }
    std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
      return path;
    }
    target.resize(static_cast<std::size_t>(length));
    if (target.front() == '/' || path.find('/') == std::string::npos) {
      path = target;
    } else {
      path = directory_of(path).append(target);
    }
  }
  errno = ELOOP;
  return {};
}

// ".NAME.XXXXXX" beside NAME: hidden, on the same file system, and short
// enough for a directory entry whatever NAME's length.
std::string temporary_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t kept = std::min(path.size() - base, kNameMax - std::string_view("..XXXXXX").size());
  std::string temporary;
  temporary.append(path, 0, base).append(".").append(path, base, kept).append(".XXXXXX");
  return temporary;
}

// A signal that ends the run while the files are written removes them
// first. A signal the run was started with ignored (SIGHUP under nohup,
// SIGINT in a background job) stays ignored: handling it would make it end
// the run. The signals handled, to be held while a file is created.
sigset_t handle_interrupts() {
  sigset_t interrupts;
  sigemptyset(&interrupts);
  // Every signal whose default action ends the run and that a program may
  // be sent, or raise itself (SIGXFSZ, a file beyond the size limit).
  for (const int signal_number :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXFSZ}) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      continue;
    }
    std::signal(signal_number, remove_pending_and_reraise);
    sigaddset(&interrupts, signal_number);
  }
  return interrupts;
}

// Creates the temporary file for `target` (mode and owner those of the file
// it replaces, if any), open for writing.
std::optional<std::string> create_temporary(OutputTarget& target, const sigset_t& interrupts) {
  struct stat existing {};
  const bool replaces = ::stat(target.path.c_str(), &existing) == 0;
  mode_t mode = existing.st_mode & 01777;  // without set-user-ID and set-group-ID
  if (!replaces) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  target.temporary = temporary_name(target.path);
  // The signals wait from just before the file is created until its name is
  // pending: whenever the handler runs, it knows of the file.
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &interrupts, &previous);
  const int fd = ::mkstemp(target.temporary.data());
  const int created = errno;
  if (fd >= 0) {
    set_pending(target.slot, target.temporary);
    target.staged = true;
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) {
    errno = created;
    return system_error("cannot create a temporary file in " + directory_of(target.path));
  }
  // The owner is kept where the system lets the run give the file away
  // (as root); otherwise the file is the run's, as any new file.
  if (replaces && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
  }
  target.file = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (target.file == nullptr) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return system_error("error writing " + target.path);
  }
  return std::nullopt;
}

// Writes what is held for `target` to standard output or to what is at its
// path (a device, a pipe), as it is.
std::optional<std::string> write_directly(const OutputTarget& target) {
  const std::string name = target.path.empty() ? std::string("standard output") : target.path;
  const int fd = target.path.empty() ? STDOUT_FILENO : ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return system_error("cannot open " + name);
  }
  int put_error = 0;
  const bool passed = pass_held(target.file, target.held, [&](std::string_view block) {
    put_error = write_all(fd, block) ? 0 : errno;
    return put_error == 0;
  });
  const int saved = errno;
  if (fd != STDOUT_FILENO && ::close(fd) != 0 && passed) {
    return system_error("error writing " + name);
  }
  if (passed) {
    return std::nullopt;
  }
  if (put_error == 0) {
    errno = saved;
    return system_error("error reading the temporary file for " + name);
  }
  errno = put_error;
  // The reader of standard output has gone (`| head`): nothing is wrong that needs saying.
  return target.path.empty() && put_error == EPIPE ? std::string() : system_error("error writing " + name);
}

// Whether two paths lie on the same mount (a file bind-mounted over
// another is on a mount of its own, though of the same file system); true
// where the system cannot say.
bool same_mount(const std::string& first, const std::string& second) {
#ifdef STATX_MNT_ID
  struct statx one {};
  struct statx other {};
  if (::statx(AT_FDCWD, first.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &one) == 0 &&
      ::statx(AT_FDCWD, second.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &other) == 0 &&
      (one.stx_mask & other.stx_mask & STATX_MNT_ID) != 0) {
    return one.stx_mnt_id == other.stx_mnt_id;
  }
#endif
  return true;
}

// Why the temporary file of `target` could not be renamed over its file,
// found before any file is renamed: the file is another file system's
// mount point, immutable or append-only, or in a sticky directory and
// neither the run's nor the directory's. Nothing when it can (or when the
// file does not exist).
std::optional<std::string> replace_problem(const OutputTarget& target) {
  struct stat file {};
  struct stat temporary {};
  if (::lstat(target.path.c_str(), &file) != 0 || ::stat(target.temporary.c_str(), &temporary) != 0) {
    return std::nullopt;
  }
  if (file.st_dev != temporary.st_dev || !same_mount(target.path, target.temporary)) {
    errno = EBUSY;
    return system_error("cannot replace " + target.path + " (a file system is mounted on it)");
  }
#ifdef FS_IOC_GETFLAGS
  if (S_ISREG(file.st_mode)) {
    const int fd = ::open(target.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    int flags = 0;
    const bool got = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (fd >= 0) {
      ::close(fd);
    }
    if (got && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0) {
      errno = EPERM;
      return system_error("cannot replace " + target.path + " (it is immutable or append-only)");
    }
  }
#endif
  struct stat directory {};
  const uid_t user = ::geteuid();
  if (::stat(directory_of(target.path).c_str(), &directory) == 0 && (directory.st_mode & S_ISVTX) != 0 && user != 0 &&
      user != file.st_uid && user != directory.st_uid) {
    errno = EPERM;
    return system_error("cannot replace " + target.path + " (another user's file in a sticky directory)");
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> write_standard_output(std::string_view text) {
  if (!write_all(STDOUT_FILENO, text)) {
    // The reader has gone (`| head`): nothing is wrong that needs saying.
    return errno == EPIPE ? std::string() : system_error("error writing standard output");
  }
  return std::nullopt;
}

std::optional<std::string> OutputSink::open(const std::vector<std::string>& paths) {
  abandon();
  if (paths.size() > kMaxPending) {
    return "too many outputs for one run";
  }
  const sigset_t interrupts = handle_interrupts();
  const auto fail = [this](std::string error) {
    abandon();
    return std::optional<std::string>(std::move(error));
  };
  for (const std::string& path : paths) {
    OutputTarget& target = targets_.emplace_back();
    target.slot = targets_.size() - 1;
    if (path.empty()) {
      continue;
    }
    target.path = followed(path);
    if (target.path.empty()) {
      return fail(system_error("cannot write " + path));
    }
    struct stat status {};
    const bool replaced = ::stat(target.path.c_str(), &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
    if (!replaced && (status.st_mode & S_IFMT) == 0) {
      return fail(system_error("cannot write " + path));
    }
    if (S_ISDIR(status.st_mode)) {
      errno = EISDIR;
      return fail(system_error("cannot replace " + path));
    }
    if (replaced) {
      if (auto error = create_temporary(target, interrupts)) {
        return fail(*std::move(error));
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> OutputSink::commit() {
  // First every temporary file complete on disk.
  if (auto error = finish_staged(targets_)) {
    abandon();
    return error;
  }
  // Then what is written directly: its failure still replaces no file.
  for (OutputTarget& target : targets_) {
    if (target.staged) {
      continue;
    }
    if (auto error = write_directly(target)) {
      abandon();
      return error;
    }
  }
  // Every rename checked before the first: one that would fail replaces no file.
  for (const OutputTarget& target : targets_) {
    if (!target.staged) {
      continue;
    }
    if (auto error = replace_problem(target)) {
      abandon();
      return error;
    }
  }
  // Last, each temporary file renamed over its file; the renames reach the
  // disk with their directories.
  for (OutputTarget& target : targets_) {
    if (!target.staged) {
      continue;
    }
    if (::rename(target.temporary.c_str(), target.path.c_str()) != 0) {
      const std::string error = system_error("cannot replace " + target.path);
      abandon();
      return error;
    }
    clear_pending(target.slot);
    target.staged = false;
    const int directory = ::open(directory_of(target.path).c_str(), O_RDONLY | O_CLOEXEC);
    if (directory >= 0) {
      ::fsync(directory);
      ::close(directory);
    }
  }
  abandon();
  return std::nullopt;
}

#endif

namespace {

// What a path names as an output: a regular file's device and inode, or a
// new file's directory and name; none for a device, a pipe or what cannot
// be found.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  std::string new_name;  // empty for an existing file
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(const std::string& path) {
#ifdef _WIN32
  return FileIdentity{0, 0, path};
#else
  struct stat status {};
  if (path.empty()) {
    if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) {
      return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino, {}};
  }
  const std::string file = followed(path);
  if (file.empty()) {
    return std::nullopt;
  }
  if (::stat(file.c_str(), &status) == 0) {
    return S_ISREG(status.st_mode) ? std::optional(FileIdentity{status.st_dev, status.st_ino, {}}) : std::nullopt;
  }
  if (errno != ENOENT || ::stat(directory_of(file).c_str(), &status) != 0) {
    return std::nullopt;
  }
  const std::size_t slash = file.find_last_of('/');
  return FileIdentity{status.st_dev, status.st_ino, slash == std::string::npos ? file : file.substr(slash + 1)};
#endif
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> same_output_file(const std::vector<std::string>& paths) {
  std::vector<std::optional<FileIdentity>> identities;
  for (const std::string& path : paths) {
    identities.push_back(identity_of(path));
    for (std::size_t earlier = 0; earlier + 1 < identities.size(); ++earlier) {
      if (identities.back() && identities[earlier] == identities.back()) {
        return std::pair(earlier, identities.size() - 1);
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> write_outputs(const std::vector<Output>& outputs) {
  std::vector<std::string> paths;
  paths.reserve(outputs.size());
  for (const Output& output : outputs) {
    paths.push_back(output.path);
  }
  OutputSink sink;
  if (auto error = sink.open(paths)) {
    return error;
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (auto error = sink.write(i, outputs[i].text)) {
      return error;
    }
  }
  return sink.commit();
}

std::optional<std::string> replace_file(const std::string& path, std::string_view text) {
  return write_outputs({Output{path, text}});
}

}  // namespace line_constants
