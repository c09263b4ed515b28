/*
 * Exercises the scene catalogue's lookups and its refusal of a faulty listing. One test loads the
 * fixture content through the shared resource root, which has to be set first because Load takes
 * no path. The other passes JSON straight to Parse and compares the full error texts in order.
 */
#include "platform/scene/scene_catalog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scene/resources.h"

namespace kestrel {
namespace {

TEST(SceneCatalogTest, FindsScenesByNameIndexAndKey) {
  Resources::SetRoot(std::filesystem::path(KESTREL_TEST_FIXTURES) / "content");
  SceneCatalog catalog;
  ASSERT_TRUE(catalog.Load().empty());
  const SceneEntry* fixture = catalog.Find("Fixture");
  ASSERT_NE(fixture, nullptr);
  // Compares addresses, so both lookups have to lead to the same stored entry, not to equal
  // copies.
  EXPECT_EQ(catalog.FindByIndex(fixture->build_index), fixture);
  const SceneEntry* map = catalog.FindByKey("Assets/Maps/Map1.scene.json");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->name, "Map1");
  EXPECT_EQ(map->build_index, -1);
  EXPECT_EQ(catalog.Find("Nowhere"), nullptr);
  // -1 is what Map1 carries for having no build index, so looking up -1 must not return it.
  EXPECT_EQ(catalog.FindByIndex(-1), nullptr);
  EXPECT_EQ(catalog.FindByKey("Assets/Maps/Map9.scene.json"), nullptr);
}

TEST(SceneCatalogTest, ABadCatalogueListsEveryProblemAndStaysEmpty) {
  struct Case {
    const char* json;
    std::vector<std::string> expected;
  };
  // In the last case A takes index 0, so B's 0 is refused. B's key "k" still counts although its
  // neighbour 3 is not a string, which is why C's "k" is reported as a clash.
  const Case cases[] = {
      {R"({"scene": []})", {"test.json: field \"scenes\": expected an array of scenes"}},
      {R"({"scenes": [{"name": "A", "file": "a.scene.json"}, {"name": "A", "file": "b"}]})",
       {"test.json: object \"scene A\": field \"name\": listed twice"}},
      {R"({"scenes": [{"name": "A", "file": "a", "build_index": 0},
                      {"name": "B", "file": "b", "build_index": 0, "keys": ["k", 3]},
                      {"name": "C", "file": "../c", "keys": ["k"], "index": 2}]})",
       {"test.json: object \"scene B\": field \"build_index\": build index 0 is also \"A\"",
        "test.json: object \"scene B\": field \"keys\": expected a string, found an integer",
        "test.json: object \"scene C\": field \"index\": unknown key",
        "test.json: object \"scene C\": field \"file\": leaves the content root",
        "test.json: object \"scene C\": field \"keys\": key \"k\" also names \"B\""}},
  };
  for (const Case& c : cases) {
    SceneCatalog catalog;
    std::vector<ContentError> errors = catalog.Parse(nlohmann::json::parse(c.json), "test.json");
    std::vector<std::string> texts;
    for (const ContentError& error : errors) {
      texts.push_back(error.Text());
    }
    EXPECT_EQ(texts, c.expected) << c.json;
    // Scene A in the last case is sound by itself, yet one bad neighbour keeps it out too.
    EXPECT_TRUE(catalog.Entries().empty());
  }
}

}  // namespace
}  // namespace kestrel
