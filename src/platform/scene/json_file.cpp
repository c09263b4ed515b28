#include "platform/scene/json_file.h"

#include <fstream>
#include <sstream>

namespace kestrel {

JsonFileResult ParseJsonText(const std::string& text) {
  JsonFileResult result;
  try {
    result.value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The library's text reads "[json.exception.parse_error.101] parse error at line 1, column
    // 5: ..."; the position and the reason are what a person needs.
    const std::string what = e.what();
    const size_t at = what.find(" at line ");
    result.error = at == std::string::npos ? what : what.substr(at + 4);
    result.value = nullptr;
  }
  return result;
}

JsonFileResult ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    JsonFileResult result;
    result.error = "cannot open";
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str());
}

std::string JsonTypeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    default:
      return "an unsupported value";
  }
}

}  // namespace kestrel
