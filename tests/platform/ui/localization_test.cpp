/*
 * Follows interface text from JSON tables to the labels that show it. Tables are loaded per
 * language, one language is selected, and a lookup tries that language, then English, then returns
 * the key itself; a switch notifies listeners, and labels holding a key take the new text. Log
 * captures check that bad input is named. The static interface language is shared by tests in one
 * process, so the test that changes it puts it back. The last tests cover a label's plain text and
 * timed reveal.
 */
#include "platform/ui/localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/core/log.h"
#include "platform/ui/label.h"
#include "ui_test_support.h"

namespace kestrel {
namespace {

constexpr const char* kTables = KESTREL_ASSET_DIR "/localization";

TEST(LocalizationContent, EveryLanguageHasEveryKey) {
  Localization localization;
  LogCapture capture;
  ASSERT_EQ(localization.LoadDirectory(kTables), 10);
  EXPECT_EQ(capture.Lines().size(), 0u);
  const std::vector<std::string> english = localization.Keys("English");
  // The keys the game asks for by name.
  for (const char* key : {"tip0", "tip1", "tip2", "tip3", "tip4", "estimated"}) {
    EXPECT_TRUE(std::find(english.begin(), english.end(), key) != english.end()) << key;
  }
  for (std::string_view language : kLanguageNames) {
    // Whole key lists are compared, so a key missing from a language fails here and so does an
    // extra one. The lookup below could not show a missing key, since it falls back to English.
    EXPECT_EQ(localization.Keys(language), english) << language;
    ASSERT_TRUE(localization.SetLanguage(language));
    for (const std::string& key : english) {
      EXPECT_FALSE(localization.Get(key).empty()) << language << " " << key;
    }
  }
}

TEST(Localization, LanguageIsChosenByNameFromTheFixedList) {
  Localization localization;
  localization.LoadTable("English", R"({"texts": {"play": "Play"}})", "english");
  localization.LoadTable("Japanese", R"({"texts": {"play": "プレイ"}})", "japanese");
  int heard = 0;
  localization.AddListener([&] { ++heard; });

  LogCapture capture;
  // Names must match exactly: another case, a path and the empty string are refused, with one log
  // line each.
  for (const char* bad : {"Klingon", "../english", "english", "", "Brazilian"}) {
    EXPECT_FALSE(localization.SetLanguage(bad)) << bad;
  }
  EXPECT_EQ(capture.Count("unknown language"), 5u);
  EXPECT_EQ(localization.Language(), "English");
  EXPECT_EQ(heard, 0);

  EXPECT_TRUE(localization.SetLanguage("Japanese"));
  // Choosing the current language again succeeds but tells no listener, so the count stays at 1.
  EXPECT_TRUE(localization.SetLanguage("Japanese"));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(localization.Get("play"), "プレイ");
}

// Each screen has its own table; the interface language is what the tables made later start
// in, so a choice made on one screen holds on the next scene's.
TEST(Localization, NewTablesStartInTheInterfaceLanguage) {
  Localization before;
  LogCapture capture;
  for (const char* bad : {"Klingon", "../english", "", "Brazilian"}) {
    EXPECT_FALSE(Localization::SetInterfaceLanguage(bad)) << bad;
  }
  EXPECT_EQ(capture.Count("unknown interface language"), 4u);
  EXPECT_EQ(Localization::InterfaceLanguage(), "English");

  ASSERT_TRUE(Localization::SetInterfaceLanguage("Hindi"));
  Localization after;
  EXPECT_EQ(after.Language(), "Hindi");
  EXPECT_EQ(before.Language(), "English") << "a table already made keeps its language";
  // The setting is static and outlives this test, so it is put back to English. The checks above
  // use EXPECT, which lets the test run on to this line even when they fail.
  ASSERT_TRUE(Localization::SetInterfaceLanguage("English"));
}

TEST(Localization, MissingKeysFallBackToEnglishThenTheKey) {
  Localization localization;
  localization.LoadTable("English", R"({"texts": {"a": "A", "b": "B"}})", "english");
  localization.LoadTable("German", R"({"texts": {"a": "Ä"}})", "german");
  localization.SetLanguage("German");
  EXPECT_EQ(localization.Get("a"), "Ä");
  EXPECT_EQ(localization.Get("b"), "B");
  EXPECT_EQ(localization.Get("c"), "c");
  // A language without any table still answers.
  localization.SetLanguage("Hindi");
  EXPECT_EQ(localization.Get("a"), "A");
}

TEST(Localization, BadTablesAreLoggedByNameAndChangeNothing) {
  Localization localization;
  localization.LoadTable("English", R"({"texts": {"a": "A"}})", "english");
  LogCapture capture;
  EXPECT_FALSE(localization.LoadTable("English", "{not json", "english.json"));
  EXPECT_FALSE(localization.LoadTable("English", R"({"texts": []})", "english.json"));
  // The JSON here is well formed; the table is refused for its language name, hence the separate
  // count below.
  EXPECT_FALSE(localization.LoadTable("Elvish", R"({"texts": {}})", "elvish.json"));
  // Numbers no double holds and bytes that are not UTF-8 are bad text like any other.
  EXPECT_FALSE(localization.LoadTable("English", R"({"texts": {"a": 1e400}})", "english.json"));
  // An ordinary literal, because in a raw string \xff would be four characters and not the single
  // byte 0xFF, which UTF-8 never contains.
  EXPECT_FALSE(localization.LoadTable("English", "{\"texts\": {\"a\": \"\xff\"}}", "english.json"));
  EXPECT_EQ(capture.Count("english.json"), 4u);
  EXPECT_EQ(capture.Count("not an interface language"), 1u);
  EXPECT_EQ(localization.Get("a"), "A");
  // One wrong value skips that key only.
  EXPECT_TRUE(localization.LoadTable("English", R"({"texts": {"a": 3, "b": "B"}})", "e.json"));
  EXPECT_EQ(capture.Count("texts.a is not a string"), 1u);
  EXPECT_EQ(localization.Get("b"), "B");
  // A key given twice keeps the later text and is named.
  EXPECT_TRUE(
      localization.LoadTable("English", R"({"texts": {"b": "B1", "b": "B2"}})", "twice.json"));
  EXPECT_EQ(capture.Count("twice.json: key \"b\" given twice in /texts"), 1u);
  EXPECT_EQ(localization.Get("b"), "B2");
  EXPECT_EQ(localization.LoadDirectory("/nonexistent"), 0);
  EXPECT_EQ(capture.Count("table missing: /nonexistent/english.json"), 1u);
}

TEST(Localization, TheContentCheckNamesEveryBadTableAndMissingText) {
  const std::filesystem::path dir =
      std::filesystem::path(KESTREL_TEST_OUTPUT) / "localization" / "check";
  // Files left by an earlier run would change which tables count as missing, so the directory
  // starts empty.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::pair<const char*, const char*> tables[] = {
      {"english", R"({"texts": {"a": "A", "b": "B"}})"},
      {"french", R"({"texts": {"a": "A"}})"},
      {"german", R"({"texts": {"a": "A", "b": "B", "a": "Ä"}})"},
      {"italian", R"({"texts": {"a": "A", "b": 1e400}})"},
      {"spanish", R"({"texts": {"a": "A", "b": 2}})"},
  };
  for (const auto& [name, text] : tables) {
    // The stream is a temporary, closed at the end of the statement, so the text is written out
    // before the check reads it.
    std::ofstream(dir / (std::string(name) + ".json")) << text;
  }
  const std::string d = dir.string();
  const std::vector<std::string> problems = Localization::CheckDirectory(d);
  auto has = [&problems](const std::string& text) {
    return std::find(problems.begin(), problems.end(), text) != problems.end();
  };
  EXPECT_TRUE(has("[Localization] " + d + "/french.json: no text for \"b\" (English has one)"));
  EXPECT_TRUE(has("[Localization] " + d +
                  "/german.json: key \"a\" given twice in /texts; the last one is used"));
  // The number fills columns 27 to 31 of its line, and the reported column is its last character.
  // A table that cannot be parsed is not also reported for its missing texts, or the total below
  // would be higher.
  EXPECT_TRUE(has("[Localization] " + d +
                  "/italian.json: line 1, column 31: number overflow parsing '1e400'"));
  EXPECT_TRUE(has("[Localization] " + d + "/spanish.json: texts.b is not a string; skipped"));
  // Skipping the number leaves "b" without a text, so this one mistake gives two problems.
  EXPECT_TRUE(has("[Localization] " + d + "/spanish.json: no text for \"b\" (English has one)"));
  EXPECT_TRUE(has("[Localization] table missing: " + d + "/hindi.json"));
  // Five tables missing, four problems above and the missing text in French.
  EXPECT_EQ(problems.size(), 5u + 4u + 1u) << testing::PrintToString(problems);

  EXPECT_EQ(Localization::CheckDirectory(kTables), std::vector<std::string>());
}

TEST(Localization, SwitchingLanguageRefreshesEveryLabelAtOnce) {
  Localization localization;
  localization.LoadTable("English", R"({"texts": {"play": "Play", "quit": "Quit"}})", "e");
  localization.LoadTable("French", R"({"texts": {"play": "Jouer", "quit": "Quitter"}})", "f");
  auto root = test::MakeRoot(&localization);
  Label& play = root->Add<Label>("Play");
  play.SetKey("play");
  // Nested under a plain widget, to show that the refresh goes deeper than the root's direct
  // children.
  Label& quit = root->Add<Widget>("Menu").Add<Label>("Quit");
  quit.SetKey("quit");
  Label& name = root->Add<Label>("Name");
  name.SetPlainText("Someone");
  EXPECT_EQ(play.Text(), "Play");

  localization.SetLanguage("French");
  EXPECT_EQ(play.Text(), "Jouer");
  EXPECT_EQ(quit.Text(), "Quitter");
  EXPECT_EQ(name.Text(), "Someone");
  // Literal text drops the key: later switches leave it alone.
  play.SetText("Go");
  localization.SetLanguage("English");
  EXPECT_EQ(play.Text(), "Go");
  EXPECT_EQ(quit.Text(), "Quit");
}

TEST(Label, PeerTextIsShownAsGivenAndCapped) {
  auto root = test::MakeRoot();
  Label& label = root->Add<Label>();
  label.SetPlainText("[b]Ace[/b]");
  EXPECT_EQ(label.Text(), "[b]Ace[/b]");
  // The limit counts characters, not bytes: each of these takes three bytes in UTF-8, so four of
  // them keep 12 bytes.
  label.SetPlainText("\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E", 4);
  EXPECT_EQ(label.Text(), "\u65E5\u672C\u8A9E\u65E5");
  // Without a limit argument the cap is kPlainTextCap; x is one byte, so size() here equals the
  // character count.
  label.SetPlainText(std::string(100, 'x'));
  EXPECT_EQ(label.Text().size(), kPlainTextCap);
}

TEST(Label, TypewriterRevealsGlyphsAndRestarts) {
  auto root = test::MakeRoot();
  Label& label = root->Add<Label>();
  label.SetSize({800.0f, 100.0f});
  label.SetText("Bandits");
  EXPECT_EQ(label.VisibleGlyphCount(), 7u);
  label.SetTypewriter(10.0f);
  EXPECT_EQ(label.VisibleGlyphCount(), 0u);
  // At 10 glyphs a second, 0.25 s gives 2.5, and only whole glyphs show: 2.
  root->UpdateFrame(0.25f, 0.25f);
  EXPECT_EQ(label.VisibleGlyphCount(), 2u);
  root->UpdateFrame(0.0f, 1.0f);  // paused game: the scaled clock holds it
  EXPECT_EQ(label.VisibleGlyphCount(), 2u);
  // Ten more seconds would be worth 100 glyphs; the count stops at the text's 7.
  root->UpdateFrame(10.0f, 10.0f);
  EXPECT_EQ(label.VisibleGlyphCount(), 7u);
  UiDrawList list;
  root->BuildDrawList(list);
  EXPECT_EQ(list.Vertices().size(), 7u * 4u);

  // New text and re-activation both start it again.
  label.SetText("Fox two");
  EXPECT_EQ(label.VisibleGlyphCount(), 0u);
  root->UpdateFrame(10.0f, 10.0f);
  label.SetActive(false);
  label.SetActive(true);
  EXPECT_EQ(label.VisibleGlyphCount(), 0u);
  // A speed that is not a number turns the reveal off and shows the whole text: 6 glyphs, because
  // the space in "Fox two" is not counted.
  label.SetTypewriter(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(label.VisibleGlyphCount(), 6u);
}

}  // namespace
}  // namespace kestrel
