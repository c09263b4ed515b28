/*
 * Loads the text tables and answers lookups in the current language. Files and raw JSON text both
 * end in LoadDocument, which checks the document and swaps in a whole table at a time. SetLanguage
 * changes the language of one object and calls its listeners, while SetInterfaceLanguage only
 * changes the process-wide name that later objects copy when constructed. Revision() moves on both
 * loads and language changes, but loads do not call the listeners.
 */
#include "platform/ui/localization.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/scene/json_file.h"

namespace kestrel {

// The match is exact, including case: "English" passes and "english" does not.
bool Localization::IsLanguageName(std::string_view name) {
  return std::find(kLanguageNames.begin(), kLanguageNames.end(), name) != kLanguageNames.end();
}

namespace {

// directory/english.json for English.
std::string TablePath(const std::string& directory, std::string_view language) {
  std::string file(language);
  std::transform(file.begin(), file.end(), file.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return directory + "/" + file + ".json";
}

}  // namespace

// Loads into a throwaway object and collects what loading logs, so the check reports the same
// problems as a real load.
std::vector<std::string> Localization::CheckDirectory(const std::string& directory) {
  std::vector<std::string> problems;
  Localization localization;
  {
    LogCapture capture;
    localization.LoadDirectory(directory);
    for (const LogLine& line : capture.Lines()) {
      if (line.level != LogLevel::kInfo) {
        problems.push_back(line.text);
      }
    }
  }
  // If English did not load, this list is empty and no missing keys are reported.
  const std::vector<std::string> english = localization.Keys("English");
  for (std::string_view language : kLanguageNames) {
    const std::vector<std::string> keys = localization.Keys(language);
    // A table that did not load is reported above; its keys are not missing one by one.
    if (keys.empty()) {
      continue;
    }
    for (const std::string& key : english) {
      // binary_search relies on Keys() returning a sorted list.
      if (!std::binary_search(keys.begin(), keys.end(), key)) {
        problems.push_back("[Localization] " + TablePath(directory, language) + ": no text for \"" +
                           key + "\" (English has one)");
      }
    }
  }
  return problems;
}

int Localization::LoadDirectory(const std::string& directory) {
  int loaded = 0;
  for (std::string_view language : kLanguageNames) {
    const std::string path = TablePath(directory, language);
    std::error_code error;
    // The error_code overload reports a file system error as a missing table instead of throwing.
    if (!std::filesystem::exists(path, error)) {
      Log::Warning("[Localization] table missing: {0}", path);
      continue;
    }
    JsonFileResult read = ReadJsonFile(path);
    if (!read.Ok()) {
      Log::Error("[Localization] {0}: {1}", path, read.error);
      continue;
    }
    WarnDuplicateKeys(read, "[Localization]", path);
    if (LoadDocument(language, read.value, path)) {
      ++loaded;
    }
  }
  return loaded;
}

bool Localization::LoadTable(std::string_view language, std::string_view json_text,
                             std::string_view source) {
  JsonFileResult read = ParseJsonText(json_text);
  if (!read.Ok()) {
    Log::Error("[Localization] {0}: not valid JSON ({1})", source, read.error);
    return false;
  }
  WarnDuplicateKeys(read, "[Localization]", source);
  return LoadDocument(language, read.value, source);
}

bool Localization::LoadDocument(std::string_view language, const nlohmann::json& root,
                                std::string_view source) {
  if (!IsLanguageName(language)) {
    Log::Error("[Localization] {0}: \"{1}\" is not an interface language", source, language);
    return false;
  }
  // The order matters: operator[] on a const object needs the key to exist, so contains() comes
  // first.
  if (!root.is_object() || !root.contains("texts") || !root["texts"].is_object()) {
    Log::Error("[Localization] {0}: field \"texts\" must be an object of strings", source);
    return false;
  }
  // The field is optional and a mismatch only warns; the language argument decides where the table
  // goes.
  if (root.contains("language") &&
      (!root["language"].is_string() || root["language"].get<std::string>() != language)) {
    Log::Warning("[Localization] {0}: field \"language\" does not say {1}", source, language);
  }
  // Filled on the side, so that tables_ changes only once the document has been accepted.
  Table table;
  for (const auto& [key, value] : root["texts"].items()) {
    if (!value.is_string()) {
      Log::Error("[Localization] {0}: texts.{1} is not a string; skipped", source, key);
      continue;
    }
    table[key] = value.get<std::string>();
  }
  // Replaces the language's earlier table rather than merging, so keys absent from the new one are
  // gone.
  tables_[std::string(language)] = std::move(table);
  ++revision_;
  return true;
}

namespace {
// A local static is built on first use, so a Localization constructed during static initialisation
// still finds a value.
std::string& ProcessLanguage() {
  static std::string language = "English";
  return language;
}
}  // namespace

Localization::Localization() : language_(ProcessLanguage()) {}

bool Localization::SetInterfaceLanguage(std::string_view name) {
  if (!IsLanguageName(name)) {
    Log::Warning("[Localization] unknown interface language \"{0}\"; staying with {1}", name,
                 ProcessLanguage());
    return false;
  }
  ProcessLanguage() = std::string(name);
  return true;
}

const std::string& Localization::InterfaceLanguage() {
  return ProcessLanguage();
}

bool Localization::SetLanguage(std::string_view name) {
  if (!IsLanguageName(name)) {
    Log::Warning("[Localization] unknown language \"{0}\"; staying with {1}", name, language_);
    return false;
  }
  if (name == language_) {
    // Choosing the current language again moves no revision and calls no listener.
    return true;
  }
  // Set before the listeners run, so a Get() inside one already returns the new language's text.
  language_ = std::string(name);
  ++revision_;
  // A listener may add or remove listeners; call a snapshot.
  const auto listeners = listeners_;
  // Because of the copy, a listener added during this round first hears the next change, and one
  // removed during it can still be called once.
  for (const auto& [id, listener] : listeners) {
    if (listener) {
      listener();
    }
  }
  return true;
}

const Localization::Table* Localization::TableOf(std::string_view language) const {
  auto found = tables_.find(std::string(language));
  return found == tables_.end() ? nullptr : &found->second;
}

// With Italian current, a key found only in the English table gives the English text, and a key in
// neither comes back unchanged. An entry holding an empty string counts as found and stops the
// search.
std::string Localization::Get(std::string_view key) const {
  const std::string key_text(key);
  for (const Table* table : {TableOf(language_), TableOf("English")}) {
    if (table != nullptr) {
      if (auto found = table->find(key_text); found != table->end()) {
        return found->second;
      }
    }
  }
  return key_text;
}

// Looks at the current language alone, so it can be false for a key that Get() resolves through
// English.
bool Localization::Has(std::string_view key) const {
  const Table* table = TableOf(language_);
  return table != nullptr && table->count(std::string(key)) > 0;
}

std::vector<std::string> Localization::Keys(std::string_view language) const {
  std::vector<std::string> keys;
  if (const Table* table = TableOf(language)) {
    for (const auto& entry : *table) {
      keys.push_back(entry.first);
    }
  }
  // The table is unordered; sorting gives a stable order and is what CheckDirectory depends on.
  std::sort(keys.begin(), keys.end());
  return keys;
}

LocalizationListenerId Localization::AddListener(std::function<void()> listener) {
  // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
  const LocalizationListenerId id = next_listener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

// An unknown id matches nothing and leaves the list as it is.
void Localization::RemoveListener(LocalizationListenerId id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const auto& entry) { return entry.first == id; }),
                   listeners_.end());
}

}  // namespace kestrel
