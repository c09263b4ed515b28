#include "platform/scene/json_file.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/core/log.h"

namespace kestrel {
namespace {

using nlohmann::json;

// Builds the document from the parser's events, as the library's own builder does, and also
// notes repeated keys and refuses to nest past kMaxJsonDepth.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(JsonFileResult& result) : result_(result) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(json::number_integer_t value) { return Put(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Put(value); }
  bool string(json::string_t& value) { return Put(std::move(value)); }
  bool binary(json::binary_t& value) { return Put(json::binary(std::move(value))); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(json::string_t& name) {
    json& object = *open_.back();
    if (object.contains(name)) {
      result_.duplicate_keys.push_back("key \"" + name + "\" given twice in " + Where());
    }
    key_ = name;
    slot_ = &object[name];
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    error_position_ = position;
    error_ = e.what();
    return false;
  }

  bool TooDeep() const { return too_deep_; }
  std::size_t ErrorPosition() const { return error_position_; }
  const std::string& ErrorText() const { return error_; }

 private:
  // The place of the innermost open container, as a JSON pointer ("/objects/0/fields").
  std::string Where() const {
    std::string where;
    for (size_t i = 1; i < segments_.size(); ++i) {
      where += "/" + segments_[i];
    }
    return where.empty() ? "the top object" : where;
  }

  json* Put(json value) {
    if (open_.empty()) {
      result_.value = std::move(value);
      return &result_.value;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    *slot_ = std::move(value);
    return slot_;
  }

  bool Open(json container) {
    if (open_.size() >= kMaxJsonDepth) {
      too_deep_ = true;
      return false;
    }
    std::string segment;
    if (!open_.empty()) {
      segment = open_.back()->is_array() ? std::to_string(open_.back()->size()) : key_;
    }
    open_.push_back(Put(std::move(container)));
    segments_.push_back(std::move(segment));
    return true;
  }

  bool Close() {
    open_.pop_back();
    segments_.pop_back();
    return true;
  }

  JsonFileResult& result_;
  // The containers being filled, outermost first; each one's place in its parent beside it.
  std::vector<json*> open_;
  std::vector<std::string> segments_;
  std::string key_;
  json* slot_ = nullptr;
  bool too_deep_ = false;
  std::size_t error_position_ = 0;
  std::string error_;
};

// "line 3, column 7" of the byte at `position` (the count of bytes read when the parser stopped).
std::string LineAndColumn(std::string_view text, std::size_t position) {
  position = std::min(position, text.size());
  size_t line = 1;
  size_t line_start = 0;
  // The last byte read is the one at fault; a line break there still belongs to its line.
  for (size_t i = 0; i + 1 < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(position - line_start);
}

// The library's text reads "[json.exception.parse_error.101] parse error at line 1, column 5:
// ..." or "[json.exception.out_of_range.406] number overflow parsing '1e400'"; the position and
// the reason are what a person needs.
std::string ErrorText(std::string_view text, const DocumentBuilder& builder) {
  std::string what = builder.ErrorText();
  if (const size_t tag = what.find("] ");
      what.rfind("[json.exception.", 0) == 0 && tag != what.npos) {
    what = what.substr(tag + 2);
  }
  constexpr std::string_view kParseError = "parse error at ";
  if (what.rfind(kParseError, 0) == 0) {
    return what.substr(kParseError.size());
  }
  return LineAndColumn(text, builder.ErrorPosition()) + ": " + what;
}

}  // namespace

JsonFileResult ParseJsonText(std::string_view text) {
  JsonFileResult result;
  DocumentBuilder builder(result);
  bool parsed = false;
  try {
    parsed = json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {
    // The parser reports through the builder; this is for running out of memory and the like.
    result.error = e.what();
  }
  if (!parsed && result.error.empty()) {
    result.error = builder.TooDeep()
                       ? "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                       : ErrorText(text, builder);
  }
  if (!result.Ok()) {
    result.value = nullptr;
    result.duplicate_keys.clear();
  }
  return result;
}

JsonFileResult ReadJsonFile(const std::filesystem::path& file) {
  JsonFileResult result;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) {
    result.error = "cannot open";
    return result;
  }
  // A folder reads as empty and a pipe or a device may never end: only plain files are content.
  if (!std::filesystem::is_regular_file(status)) {
    result.error = "not a regular file";
    return result;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMaxJsonFileBytes) {
    result.error =
        error ? "cannot open" : "larger than " + std::to_string(kMaxJsonFileBytes) + " bytes";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    result.error = "cannot open";
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str());
}

void WarnDuplicateKeys(const JsonFileResult& result, std::string_view tag,
                       std::string_view file_name) {
  for (const std::string& duplicate : result.duplicate_keys) {
    Log::Warning("{0} {1}: {2}; the last one is used", tag, file_name, duplicate);
  }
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

bool JsonToFloat(const nlohmann::json& value, float& out) {
  if (!value.is_number()) {
    return false;
  }
  const double number = value.get<double>();
  // Checked before narrowing: a double beyond float's range has no float value.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
    return false;
  }
  out = static_cast<float>(number);
  return true;
}

}  // namespace kestrel
