#pragma once
// The interface's text tables, one JSON file per language, and the current language. The
// language is chosen by name from the fixed list of ten below; a name is never turned into a
// path, so "../x" or an unknown name is refused with a log line and changes nothing. A key
// missing from the current table falls back to English, then to the key itself. Whoever shows
// text listens for changes, so that switching the language refreshes every label at once.

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrel {

inline constexpr std::array<std::string_view, 10> kLanguageNames = {
    "English",    "Italian", "French",     "German",   "Spanish",
    "Portuguese", "Turkish", "Indonesian", "Japanese", "Hindi"};

using LocalizationListenerId = std::uint64_t;

class Localization {
 public:
  // Starts in the process's interface language (below).
  Localization();
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  // Reads the table of every language from `directory` (english.json, italian.json, ...: the
  // file of each listed language, in lower case). Missing or broken files are logged by path and
  // leave that language empty. Returns how many tables loaded.
  int LoadDirectory(const std::string& directory);
  // The content check of a table folder: every line that loading it logs (bad JSON, keys given
  // twice, texts that are not strings, a missing table), and every key English has that another
  // table lacks, as one text each naming the file. Empty when the tables are sound.
  static std::vector<std::string> CheckDirectory(const std::string& directory);
  // One language's table from JSON text {"language": "...", "texts": {"key": "text", ...}};
  // `source` names the text in log lines. False (and nothing changes) for bad input.
  bool LoadTable(std::string_view language, std::string_view json_text, std::string_view source);

  // False, with a log line, for a name not on the list; listeners hear of a real change only.
  bool SetLanguage(std::string_view name);
  const std::string& Language() const { return language_; }
  static bool IsLanguageName(std::string_view name);
  // The language every table set made from now on starts in, for the whole process (start-up
  // picks it from the system's language); "English" until set. False, with a log line, for a
  // name not on the list. Table sets already made keep theirs.
  static bool SetInterfaceLanguage(std::string_view name);
  static const std::string& InterfaceLanguage();

  // The current language's text, else English's, else the key.
  std::string Get(std::string_view key) const;
  bool Has(std::string_view key) const;
  // Keys of one language's table (empty for an unknown or unloaded language), sorted.
  std::vector<std::string> Keys(std::string_view language) const;

  // Called after every language change.
  LocalizationListenerId AddListener(std::function<void()> listener);
  void RemoveListener(LocalizationListenerId id);
  // Changes with every language change or table load.
  std::uint64_t Revision() const { return revision_; }

 private:
  using Table = std::unordered_map<std::string, std::string>;
  const Table* TableOf(std::string_view language) const;
  bool LoadDocument(std::string_view language, const nlohmann::json& root, std::string_view source);

  std::unordered_map<std::string, Table> tables_;
  std::string language_;
  std::vector<std::pair<LocalizationListenerId, std::function<void()>>> listeners_;
  LocalizationListenerId next_listener_ = 1;
  std::uint64_t revision_ = 1;
};

}  // namespace kestrel
