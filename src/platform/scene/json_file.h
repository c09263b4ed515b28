#pragma once
// Reading a JSON file from disk for content loaders. A syntax error never throws out of here: it
// comes back as text with the line and column, ready to prefix with the file name in a log line.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace kestrel {

struct JsonFileResult {
  nlohmann::json value;
  // Empty on success; otherwise what went wrong ("line 3, column 7: ...", "cannot open").
  std::string error;
  bool Ok() const { return error.empty(); }
};

JsonFileResult ReadJsonFile(const std::filesystem::path& file);
// Parses text already in memory (benchmarks, tests, generated content) with the same reporting.
JsonFileResult ParseJsonText(const std::string& text);

// Short description of a JSON value's type for error messages ("a string", "an object").
std::string JsonTypeName(const nlohmann::json& value);

}  // namespace kestrel
