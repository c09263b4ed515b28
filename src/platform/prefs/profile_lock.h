#pragma once
// One process's claim on a profile, held for the life of the object, so that a second game on the
// same profile never writes it. The claim is an advisory lock on "<profile>.lock" beside the
// profile (the real file when the path is a link), which the system drops when the holder ends,
// however it ends: a game that crashed never blocks the next one. The lock file stays on disk;
// removing it would let a newcomer lock a new file while an older holder still has the old one.

#include <optional>
#include <string>

namespace kestrel {

class ProfileLock {
 public:
  // Tries once and never waits. On failure `why` names the holder ("in use by another process,
  // pid N") or the system's reason the lock file cannot be made.
  static std::optional<ProfileLock> Acquire(const std::string& profile_path, std::string* why);

  ~ProfileLock();
  ProfileLock(ProfileLock&& other) noexcept;
  ProfileLock& operator=(ProfileLock&& other) noexcept;
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

 private:
  explicit ProfileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace kestrel
