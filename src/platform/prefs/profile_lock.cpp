#include "platform/prefs/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace kestrel {
namespace {

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// The lock sits beside the file the path leads to, so two spellings of one profile (a link, a
// relative path) share it; a path that cannot be resolved is taken as it is.
std::string LockPath(const std::string& profile_path) {
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(profile_path, ec);
  return (ec || resolved.empty() ? profile_path : resolved.string()) + ".lock";
}

// The pid the holder wrote into the lock file, or empty while it has not written it yet.
std::string HolderPid(int fd) {
  char text[24] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

std::optional<ProfileLock> ProfileLock::Acquire(const std::string& profile_path, std::string* why) {
  const std::string lock_path = LockPath(profile_path);
  const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *why = "cannot create the lock file " + lock_path + ": " + ErrnoText(errno);
    return std::nullopt;
  }
  int rc = 0;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      const std::string pid = HolderPid(fd);
      *why = "in use by another process" + (pid.empty() ? std::string() : ", pid " + pid);
    } else {
      *why = "cannot lock " + lock_path + ": " + ErrnoText(error);
    }
    close(fd);
    return std::nullopt;
  }
  // Only for the message a second process shows; the lock itself is what counts.
  const std::string pid = std::to_string(getpid());
  if (ftruncate(fd, 0) != 0 ||
      pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    Log::Warning("[Prefs] Could not note this process in {0} ({1})", lock_path, ErrnoText(errno));
  }
  return ProfileLock(fd);
}

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

ProfileLock::ProfileLock(ProfileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

}  // namespace kestrel
