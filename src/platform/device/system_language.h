#pragma once
// The system's language as the game names languages: "German", "Japanese"... The interface
// languages (English, Italian, French, German, Spanish, Portuguese, Turkish, Indonesian, Japanese,
// Hindi) and the other common ones get their English name; anything else, and the plain "C" or
// "POSIX" locale, reads "Unknown".

#include <string>
#include <string_view>

namespace kestrel {

// Maps a POSIX locale name such as "de_DE.UTF-8", "pt_BR", "sr_RS@latin" or "en-US" to the
// language's name, from its language code alone.
std::string LanguageFromLocale(std::string_view locale);

// The locale that decides the language of messages: LC_ALL, else LC_MESSAGES, else LANG (an empty
// variable counts as unset); empty when none is set.
std::string MessagesLocale();

}  // namespace kestrel
