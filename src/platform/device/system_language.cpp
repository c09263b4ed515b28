/*
 * Picks a locale name from the environment and maps its language part to an English name through a
 * fixed table. The two functions do not call each other: a caller passes the result of
 * MessagesLocale to LanguageFromLocale, where an empty name comes out as "Unknown".
 */
#include "platform/device/system_language.h"

#include <cctype>
#include <cstdlib>

namespace kestrel {
namespace {

struct LanguageCode {
  std::string_view code;
  std::string_view name;
};

// Codes must be lower case, because the lookup lower-cases only the locale's side. Several codes
// may share one name.
constexpr LanguageCode kLanguages[] = {
    {"en", "English"},    {"it", "Italian"},    {"fr", "French"},     {"de", "German"},
    {"es", "Spanish"},    {"pt", "Portuguese"}, {"tr", "Turkish"},    {"id", "Indonesian"},
    {"in", "Indonesian"},  // the code's older spelling, still reported by some systems
    {"ja", "Japanese"},   {"hi", "Hindi"},      {"af", "Afrikaans"},  {"ar", "Arabic"},
    {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},  {"ca", "Catalan"},
    {"zh", "Chinese"},    {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},
    {"et", "Estonian"},   {"fo", "Faroese"},    {"fi", "Finnish"},    {"el", "Greek"},
    {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
    {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},
    {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},     {"ro", "Romanian"},
    {"ru", "Russian"},    {"sr", "Serbian"},    {"hr", "Croatian"},   {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"sv", "Swedish"},    {"th", "Thai"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"ms", "Malay"},      {"fa", "Persian"},    {"bn", "Bengali"},
};

constexpr std::string_view kUnknown = "Unknown";

}  // namespace

std::string LanguageFromLocale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    // Territory, encoding and modifier are cut off: "pt_BR" leaves "pt". The whole remaining code
    // is compared, so "fil_PH" leaves "fil" and is not taken for "fi".
    if (c == '_' || c == '-' || c == '.' || c == '@') {
      break;
    }
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const LanguageCode& language : kLanguages) {
    if (language.code == code) {
      return std::string(language.name);
    }
  }
  return std::string(kUnknown);
}

std::string MessagesLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && value[0] != '\0') {
      // Returning a std::string copies the text, so the result does not depend on environment
      // storage that a later change could overwrite.
      return value;
    }
  }
  return {};
}

}  // namespace kestrel
