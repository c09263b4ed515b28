#pragma once
// Reading JSON for content and tool files: the one way the game parses a JSON document. Nothing
// throws out of here. A syntax error, a number too large for a double (1e400), bytes that are not
// UTF-8, nesting deeper than kMaxJsonDepth, a file larger than kMaxJsonFileBytes and a path that
// is not a regular file (a folder, a pipe) all come back as one error text ("line 3, column 7:
// ...", "not a regular file"), ready to prefix with the file name in a log line. A key given
// twice in one object keeps its last value, as before, and is listed so that the reader can warn.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Deep enough for any content file; shallow enough that code walking a document recursively
// (the loaders, nlohmann's dump) stays far from the end of the stack.
inline constexpr size_t kMaxJsonDepth = 256;
// The largest content file is tens of kilobytes; anything this big is a mistake, not content.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 64u * 1024u * 1024u;

struct JsonFileResult {
  nlohmann::json value;
  // Empty on success; otherwise what went wrong ("line 3, column 7: ...", "cannot open").
  std::string error;
  // One text per key given twice in an object, naming the key and where the object sits
  // ("key \"speed\" given twice in /objects/0/fields"), in the order found.
  std::vector<std::string> duplicate_keys;
  bool Ok() const { return error.empty(); }
};

JsonFileResult ReadJsonFile(const std::filesystem::path& file);
// Parses text already in memory (benchmarks, tests, generated content) with the same reporting.
JsonFileResult ParseJsonText(std::string_view text);

// Logs one warning per repeated key in `result`, naming the file: "<tag> <file_name>: key "x"
// given twice in /a/b; the last one is used".
void WarnDuplicateKeys(const JsonFileResult& result, std::string_view tag,
                       std::string_view file_name);

// Short description of a JSON value's type for error messages ("a string", "an object").
std::string JsonTypeName(const nlohmann::json& value);

// True, with `out` set, when `value` is a number that stays finite as a float; false for anything
// else, so that 1e300 never becomes an infinite position.
bool JsonToFloat(const nlohmann::json& value, float& out);

}  // namespace kestrel
