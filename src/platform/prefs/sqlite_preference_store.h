#pragma once
// Opens the player's profile: a preference store kept in one SQLite file. Every value is loaded
// into memory when the file opens, so reads never touch the file. Each commit (EndFrame, Save, and
// closing the store) writes all changes since the previous one in a single transaction, so a
// process killed at any moment leaves a file holding whole frames only. The journal is a
// write-ahead log with synchronous=NORMAL: a committed frame survives the process being killed;
// only a power loss can take back the last few frames, and never a part of one.
//
// Opening never fails. A file that is read and found not to be a profile (not a database,
// damaged, or a database of another layout) is moved aside to "<file>.corrupt-<UTC time>" with an
// error line naming both paths, and a fresh profile starts in its place. A profile that cannot be
// opened or written (no permission, a folder or a link loop at the path, a read-only disk or
// folder, a folder that cannot be created) is left exactly as it is: the session runs on an
// in-memory store with one error line naming the path and the reason. So does a session whose
// fresh profile cannot be created.
//
// One process at a time writes a profile: the store holds the profile's lock (ProfileLock) for its
// whole life, and a second game opening the same profile meanwhile plays in memory, with an error
// line naming the holder.

#include <memory>
#include <string>

#include "platform/prefs/preference_store.h"

namespace kestrel {

// $XDG_DATA_HOME/kestrel/profile.db, else ~/.local/share/kestrel/profile.db; empty when no home
// folder can be found.
std::string DefaultProfilePath();

// Opens (creating it and its folders if needed) the profile at `path`; an empty path means
// DefaultProfilePath().
std::unique_ptr<PreferenceStore> OpenSqlitePreferenceStore(const std::string& path);

}  // namespace kestrel
