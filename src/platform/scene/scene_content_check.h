#pragma once
// The content check (kestrel --check-content, and CI): runs the load path over every scene of
// the catalogue, every template and every data asset under a content root, in a scratch world,
// and lists every problem found, one line each naming file, object and field. Scenes are built
// but never called back (the check runs no game code beyond data asset loaders). Scene files
// that the catalogue does not list, and catalogue entries whose file is missing, are problems too.
// Every other JSON file (tables, interface layouts) must parse; in every file read, a key given
// twice in one object is a problem. The interface's text tables under localization/ are left to
// their own reader, which this module cannot reach (see CheckContentFolder in the program).
// Points Resources at `root` and empties the cache; run it with no game running.

#include <filesystem>
#include <string>
#include <vector>

namespace kestrel {

// The folder of the interface's text tables, relative to the content root.
inline constexpr const char* kLocalizationFolder = "localization";

// Empty when the content is sound.
std::vector<std::string> CheckContent(const std::filesystem::path& root);

}  // namespace kestrel
