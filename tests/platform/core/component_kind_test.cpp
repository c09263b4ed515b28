/*
 * Exercises the registry that maps kind names to component types and writes JSON values into their
 * fields. The fixture registers Launcher with its fields and one bindable method, then fills a
 * TableContext that turns ids and paths into objects, components, assets and templates. Tests send
 * a field name and a JSON value through Apply, which hands them to ComponentKind::ApplyField and
 * returns its error text, and then read the Launcher member to see what was stored. Later tests
 * cover creation by name, fields inherited from a base kind and a method binding that outlives its
 * target.
 */
#include "platform/core/component_kind.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

using nlohmann::json;

// JSON carries the numeric value, so 1 is stored as kAngry.
enum class Mode { kCalm = 0, kAngry = 1 };

// One element of the waves list. A key absent from the JSON row leaves the member at the default
// given here, so a row with only an offset has a count of 1.
struct WaveRow {
  std::string enemy;
  int count = 1;
  Vector3 offset;
};

// Tuning is the type the launcher's field wants. OtherAsset differs only in type, which lets a
// test load an asset successfully and still have it refused.
class Tuning : public DataAsset {
 public:
  bool Load(const json&, DataAssetContext&) override { return true; }
};
class OtherAsset : public DataAsset {
 public:
  bool Load(const json&, DataAssetContext&) override { return true; }
};

// Carries a member for each value type under test. The fired counter is not registered as a field;
// it changes only through Fire, so it shows whether a binding really made the call.
class Launcher : public Component {
 public:
  bool armed = false;
  int ammo = 0;
  // An eight-bit unsigned target narrows the accepted range to 0 to 255: 200 is stored and -1 is
  // reported as out of range.
  std::uint8_t small = 0;
  float speed = 0;
  double range = 0;
  std::string label;
  Mode mode = Mode::kCalm;
  Vector2 screen;
  Vector3 muzzle;
  Color tint;
  Quaternion aim;
  Handle<Object> target;
  Handle<Launcher> partner;
  std::shared_ptr<Tuning> tuning;
  MethodBinding on_fire;
  std::vector<int> salvo;
  std::vector<WaveRow> waves;
  int fired = 0;
  void Fire() { ++fired; }
};

// Resolves ids from a table; stands where the scene builder will.
class TableContext : public FieldContext {
 public:
  std::map<std::string, Object*> objects;
  std::map<std::string, std::shared_ptr<DataAsset>> assets;

  // An id without an entry gives null, and ApplyField turns that into "no object at that
  // reference".
  Object* ResolveObject(const json& reference) override {
    auto it = objects.find(reference.value("object", ""));
    return it == objects.end() ? nullptr : it->second;
  }
  // Finds the object by id, then returns its first component that the wanted kind accepts. The id
  // "target" names an object without a Launcher, so the scan runs out and null leads to the "no
  // component of kind" error.
  Component* ResolveComponent(const json& reference, const ComponentKind& kind) override {
    auto it = objects.find(reference.value("component", ""));
    if (it == objects.end()) {
      return nullptr;
    }
    for (size_t i = 0; i < it->second->ComponentCount(); ++i) {
      if (kind.IsInstance(*it->second->ComponentAt(i))) {
        return it->second->ComponentAt(i);
      }
    }
    return nullptr;
  }
  // Hands back the base pointer without checking the type. The path "Data/other" therefore
  // resolves here and is turned down later, when it is matched against the Tuning field.
  std::shared_ptr<DataAsset> LoadAsset(const std::string& path) override {
    auto it = assets.find(path);
    return it == assets.end() ? nullptr : it->second;
  }
  Object* LoadTemplate(const std::string& path) override {
    // operator[] would insert a null entry if the key were absent; the fixture constructor fills
    // it first.
    return path == "Planes/plane0" ? objects["template"] : nullptr;
  }
};

class ComponentKindTest : public ::testing::Test {
 protected:
  ComponentKindTest() {
    RecordKinds::Register<WaveRow>("WaveRow")
        .Field("enemy", &WaveRow::enemy)
        .Field("count", &WaveRow::count)
        .Field("offset", &WaveRow::offset);
    ComponentKinds::Register<Launcher>("Launcher")
        .Field("armed", &Launcher::armed)
        .Field("ammo", &Launcher::ammo)
        .Field("small", &Launcher::small)
        .Field("speed", &Launcher::speed)
        .Field("range", &Launcher::range)
        .Field("label", &Launcher::label)
        .Field("mode", &Launcher::mode)
        .Field("screen", &Launcher::screen)
        .Field("muzzle", &Launcher::muzzle)
        .Field("tint", &Launcher::tint)
        .Field("aim", &Launcher::aim)
        .Field("target", &Launcher::target)
        .Field("partner", &Launcher::partner)
        .Field("tuning", &Launcher::tuning)
        .Field("on_fire", &Launcher::on_fire)
        .Field("salvo", &Launcher::salvo)
        .Field("waves", &Launcher::waves)
        .Method("Fire", &Launcher::Fire);
    // Comes before the context entries because "self" is taken from the object this launcher sits
    // on.
    launcher = world.CreateObject("launcher").AddComponent<Launcher>();
    context.objects["self"] = &launcher->GetObject();
    context.objects["target"] = &world.CreateObject("target");
    context.objects["template"] = &world.CreateDormantObject("plane0");
    context.assets["Data/tuning"] = std::make_shared<Tuning>();
    context.assets["Data/other"] = std::make_shared<OtherAsset>();
  }

  // Returns the error text of ApplyField unchanged, so a test can compare or search it directly.
  std::string Apply(const char* field, const json& value) {
    return kind().ApplyField(*launcher, field, value, context);
  }
  const ComponentKind& kind() { return *ComponentKinds::Find("Launcher"); }

  World world;
  TableContext context;
  Launcher* launcher = nullptr;
};

TEST_F(ComponentKindTest, AppliesEveryFieldType) {
  // nlohmann reads a brace list of pairs with string keys as an object and other lists as arrays.
  // So {1, 2} becomes an array while {{"object", "target"}} becomes an object, and json::array
  // states outright that waves is a list.
  const std::pair<const char*, json> values[] = {
      {"armed", true},
      {"ammo", 12},
      {"small", 200},
      {"speed", 3.5},
      {"range", 4},
      {"label", "Gun"},
      {"mode", 1},
      {"screen", {1, 2}},
      {"muzzle", {0, 1, 2.5}},
      {"tint", {1, 0.5, 0}},
      {"aim", {0, 90, 0}},
      {"target", {{"object", "target"}}},
      {"partner", {{"component", "self"}, {"kind", "Launcher"}}},
      {"tuning", {{"asset", "Data/tuning"}}},
      {"on_fire", {{"method", "Fire"}, {"target", "self"}, {"kind", "Launcher"}}},
      {"salvo", {1, 2, 3}},
      {"waves", json::array({{{"enemy", "Drone"}, {"count", 4}}, {{"offset", {1, 0, 0}}}})},
  };
  for (const auto& [field, value] : values) {
    EXPECT_EQ(Apply(field, value), "") << field;
  }
  EXPECT_TRUE(launcher->armed);
  EXPECT_EQ(launcher->ammo, 12);
  EXPECT_EQ(launcher->small, 200);
  EXPECT_FLOAT_EQ(launcher->speed, 3.5f);
  EXPECT_EQ(launcher->label, "Gun");
  EXPECT_EQ(launcher->mode, Mode::kAngry);
  EXPECT_EQ(launcher->muzzle, Vector3(0, 1, 2.5f));
  // Only three numbers were given, so alpha comes out as 1.
  EXPECT_EQ(launcher->tint, Color(1, 0.5f, 0, 1));
  // The three numbers are Euler angles in degrees. The comparison has a tolerance because the
  // angle goes through a quaternion and back.
  EXPECT_NEAR(launcher->aim.EulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(launcher->target.Get(), context.objects["target"]);
  EXPECT_EQ(launcher->partner.Get(), launcher);
  // Compares pointers, so the field must share the very asset the context returned.
  EXPECT_EQ(launcher->tuning, context.assets["Data/tuning"]);
  EXPECT_EQ(launcher->salvo, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(launcher->waves.size(), 2u);
  EXPECT_EQ(launcher->waves[0].enemy, "Drone");
  EXPECT_EQ(launcher->waves[0].count, 4);
  EXPECT_EQ(launcher->waves[1].count, 1) << "defaults where the row says nothing";
  EXPECT_EQ(launcher->waves[1].offset, Vector3(1, 0, 0));
  EXPECT_TRUE(launcher->on_fire.Invoke());
  EXPECT_EQ(launcher->fired, 1);

  // The same handle field also accepts a template path, and JSON null empties it.
  EXPECT_EQ(Apply("target", {{"template", "Planes/plane0"}}), "");
  EXPECT_EQ(launcher->target.Get(), context.objects["template"]);
  EXPECT_EQ(Apply("target", nullptr), "");
  EXPECT_FALSE(launcher->target);
}

// Sends bad values through Apply and looks for the expected text within the error, since the full
// message may say more. Each failed call must leave the member as it was.
TEST_F(ComponentKindTest, NamesWhatIsWrongAndKeepsTheOldValue) {
  launcher->ammo = 7;
  struct Case {
    const char* field;
    json value;
    const char* error;
  };
  // The numeric rows separate two failures: 2.5 is not whole, while 1e12 is whole but too large
  // for an int. Likewise 1e300 is a number but lies beyond what a float can hold. For lists and
  // records the message gives the path inwards, from element index to field name to the reason.
  const Case table[] = {
      {"nope", 1, "unknown field"},
      {"armed", 1, "expected true or false"},
      {"ammo", "seven", "expected a whole number"},
      {"ammo", 2.5, "expected a whole number"},
      {"ammo", 1e12, "number out of range"},
      {"small", -1, "number out of range"},
      {"speed", "fast", "expected a number"},
      {"speed", 1e300, "number out of range"},
      {"label", 3, "expected a string"},
      {"muzzle", {1, 2}, "expected an array of 3 numbers"},
      {"muzzle", {1, "b", 3}, "element 1: expected a number"},
      {"tint", {1, 2, 3, 4, 5}, "expected an array of 3 to 4 numbers"},
      {"target", {{"object", "missing"}}, "no object at that reference"},
      {"target", 5, "expected an object or template reference"},
      {"target", {{"template", "Planes/none"}}, "template \"Planes/none\" could not be loaded"},
      {"partner", {{"component", "target"}, {"kind", "Launcher"}}, "no component of kind"},
      {"tuning", {{"asset", "Data/other"}}, "asset \"Data/other\" is of the wrong kind"},
      {"tuning", {{"asset", "Data/none"}}, "could not be loaded"},
      {"on_fire",
       {{"method", "Jump"}, {"target", "self"}, {"kind", "Launcher"}},
       "no bindable method \"Jump\" on Launcher"},
      {"on_fire",
       {{"method", "Fire"}, {"target", "self"}, {"kind", "Nothing"}},
       "unknown kind \"Nothing\""},
      {"salvo", {1, "x"}, "element 1: expected a whole number"},
      {"salvo", 3, "expected an array"},
      {"waves", json::array({{{"count", 1}}, {{"count", "many"}}}),
       "element 1: field \"count\": expected a whole number"},
      {"waves", json::array({{{"speed", 1}}}), "element 0: field \"speed\": unknown field"},
  };
  for (const Case& c : table) {
    const std::string error = Apply(c.field, c.value);
    EXPECT_NE(error.find(c.error), std::string::npos)
        << c.field << " " << c.value.dump() << " gave \"" << error << "\"";
  }
  EXPECT_EQ(launcher->ammo, 7);
  // The list {1, "x"} fails at element 1, and the valid element 0 is not stored either: a list is
  // taken whole or not at all.
  EXPECT_TRUE(launcher->salvo.empty());
}

// Creation by name must lead to the same ComponentKind object the registry holds, which is why
// addresses are compared. An unknown name adds nothing and logs an error text with the name in it.
TEST_F(ComponentKindTest, KindsByNameAndUnknownKinds) {
  Object& object = world.CreateObject("o");
  Component* made = object.AddComponent("Launcher");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(&made->Kind(), &kind());
  EXPECT_NE(dynamic_cast<Launcher*>(made), nullptr);
  LogCapture capture;
  EXPECT_EQ(object.AddComponent("Unheard"), nullptr);
  EXPECT_TRUE(capture.Contains("unknown component kind \"Unheard\""));
  ASSERT_NE(kind().fields.Find("waves"), nullptr);
  // Registration passes only a name and a member pointer, so the field type follows from the C++
  // type of the member.
  EXPECT_EQ(kind().fields.Find("waves")->type, FieldType::kList);
  EXPECT_EQ(kind().fields.Find("aim")->type, FieldType::kQuaternion);
}

// Derives from a registered kind and adds its own field; the base's fields and methods apply.
class HeavyLauncher : public Launcher {
 public:
  int pods = 0;
};

TEST_F(ComponentKindTest, DerivedKindsReachTheirBaseFieldsAndMethods) {
  // Naming Launcher as the base lets lookups on the derived kind go on to the base. So "ammo" is
  // found there, while "wings" is in neither and is still unknown.
  ComponentKinds::Register<HeavyLauncher>("HeavyLauncher")
      .Base<Launcher>()
      .Field("pods", &HeavyLauncher::pods);
  const ComponentKind& heavy = *ComponentKinds::Find("HeavyLauncher");
  HeavyLauncher* made = world.CreateObject("heavy").AddComponent<HeavyLauncher>();
  context.objects["heavy"] = &made->GetObject();
  EXPECT_EQ(heavy.ApplyField(*made, "pods", 4, context), "");
  EXPECT_EQ(heavy.ApplyField(*made, "ammo", 9, context), "");
  // Points the launcher at its own object, so the copy made below has an inherited reference that
  // needs remapping.
  EXPECT_EQ(heavy.ApplyField(*made, "target", {{"object", "heavy"}}, context), "");
  EXPECT_EQ(heavy.ApplyField(*made, "wings", 2, context), "unknown field");
  EXPECT_EQ(made->pods, 4);
  EXPECT_EQ(made->ammo, 9);
  EXPECT_NE(heavy.FindField("salvo"), nullptr);
  ASSERT_NE(heavy.FindMethod("Fire"), nullptr);

  Object* copy = world.Instantiate(&made->GetObject());
  EXPECT_EQ(copy->GetComponent<HeavyLauncher>()->target.Get(), copy)
      << "base fields are remapped in copies too";
}

TEST_F(ComponentKindTest, MethodBindingOnAGoneTargetDoesNothing) {
  ASSERT_EQ(Apply("on_fire", {{"method", "Fire"}, {"target", "self"}, {"kind", "Launcher"}}), "");
  // Copied out first, because the component that holds the original goes away with its object.
  MethodBinding binding = launcher->on_fire;
  world.Destroy(&launcher->GetObject());
  // Destruction waits for the end of a frame, so one has to run before the target is gone. Invoke
  // then returns false, yet the binding still knows its method name.
  world.RunFrame(0.02);
  EXPECT_FALSE(binding.Invoke());
  EXPECT_EQ(binding.MethodName(), "Fire");
}

}  // namespace
}  // namespace kestrel
