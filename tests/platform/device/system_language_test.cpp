/*
 * Checks how a locale name becomes an English language name and which environment variable
 * supplies it. One test calls the mapping directly; the other sets the variables through scoped
 * guards, reads the chosen locale and follows it into the device's system query.
 */
#include "platform/device/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/device/device_info.h"
#include "support/scoped_env.h"

namespace kestrel {
namespace {

TEST(SystemLanguageTest, MapsLocaleNamesToLanguageNames) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // Territory, encoding and modifier do not affect the result, and DE_de shows that case does not
  // either. Unlisted codes and whole words such as english give Unknown.
  const Case cases[] = {
      {"en_US.UTF-8", "English"},
      {"it_IT", "Italian"},
      {"fr_CA.utf8", "French"},
      {"de_DE.UTF-8", "German"},
      {"de_AT@euro", "German"},
      {"es", "Spanish"},
      {"pt_BR.UTF-8", "Portuguese"},
      {"tr_TR", "Turkish"},
      {"id_ID", "Indonesian"},
      {"in_ID", "Indonesian"},
      {"ja_JP.eucJP", "Japanese"},
      {"hi_IN", "Hindi"},
      {"en-GB", "English"},
      {"DE_de", "German"},
      {"ru_RU.KOI8-R", "Russian"},
      {"zh_TW.Big5", "Chinese"},
      {"nb_NO", "Norwegian"},
      {"sr_RS@latin", "Serbian"},
      {"C", "Unknown"},
      {"C.UTF-8", "Unknown"},
      {"POSIX", "Unknown"},
      {"", "Unknown"},
      {"xx_YY", "Unknown"},
      {"english", "Unknown"},
      {"e", "Unknown"},
      {"_DE", "Unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << '"' << c.locale << '"';
  }
}

using testing_support::ScopedEnv;

TEST(SystemLanguageTest, MessagesLocaleFollowsThePosixOrder) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* expected;
  };
  // An empty value counts as unset, so the row with two empty strings falls through to LANG.
  const Case cases[] = {
      {"fr_FR", "de_DE", "it_IT", "fr_FR"}, {nullptr, "de_DE", "it_IT", "de_DE"},
      {"", "", "it_IT", "it_IT"},           {nullptr, nullptr, "ja_JP.UTF-8", "ja_JP.UTF-8"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv lc_all("LC_ALL", c.lc_all);
    ScopedEnv lc_messages("LC_MESSAGES", c.lc_messages);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(MessagesLocale(), c.expected);
  }
  // The loop's guards have ended here. LC_ALL ranks first, so the host's other locale variables
  // cannot change the result.
  ScopedEnv lc_all("LC_ALL", "tr_TR.UTF-8");
  EXPECT_EQ(Device::QuerySystem().language, "Turkish");
}

}  // namespace
}  // namespace kestrel
