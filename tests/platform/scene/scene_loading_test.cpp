/*
 * Exercises scene loading from JSON files to live objects in a real world. The SceneTest fixture
 * registers small component kinds and builds a world, a scene manager and a frame stepper; its
 * tests queue loads, step frames and then look objects up by name. The test components append
 * their lifecycle callbacks to one shared list, from which the order of creation, enabling, start
 * and destruction is read. Scene switches happen at the end of a frame, so a test has to step
 * before it looks. Tests of faulty input call the parser and BuildScene directly, or capture the
 * log, and compare the messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/component_kind.h"
#include "platform/core/data_asset.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_content_check.h"
#include "platform/scene/scene_description.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template_file.h"

namespace kestrel {
namespace {

const std::filesystem::path kFixtures = KESTREL_TEST_FIXTURES;

// Callbacks of the test components, in the order they ran: "create:Player", "start:Tower"...
std::vector<std::string>& Events() {
  // Function-local static, so the list outlives each test and SetUp has to clear it.
  static std::vector<std::string> events;
  return events;
}

// Writes its lifecycle callbacks to Events() under the name of the object it sits on, not of its
// own class. Two such components on one object therefore leave identical entries, and IndexOf
// finds the earlier.
class Noted : public Component {
 public:
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  void Note(const char* what) { Events().push_back(std::string(what) + ":" + GetObject().Name()); }
};

// Target for method bindings and component references; the counter shows that a bound call reached
// this very instance.
class TestRadio : public Noted {
 public:
  void Beep() { ++beeps; }
  int beeps = 0;
};

// Data asset with a single list of names, used to show that scene fields can share an asset loaded
// by path.
class TestRanks : public DataAsset {
 public:
  bool Load(const nlohmann::json& json, DataAssetContext& context) override {
    // The contains check has to come first: on a const nlohmann object, operator[] with a missing
    // key is undefined behaviour rather than an insertion.
    if (!json.contains("names") || !json["names"].is_array()) {
      context.Error("names", "expected an array");
      return false;
    }
    names = json["names"].get<std::vector<std::string>>();
    return true;
  }
  std::vector<std::string> names;
};

// Carries one member for each sort of value the scene files set: number, text, vector, object and
// component references, a method binding, a list of references, a shared asset and a template's
// root object. A new field type needs a member here and a matching line in RegisterTestKinds.
class TestPilot : public Noted {
 public:
  int rank = 0;
  std::string callsign;
  Vector3 offset;
  Handle<Object> wingman;
  Handle<TestRadio> radio;
  MethodBinding on_click;
  std::vector<Handle<Object>> squad;
  std::shared_ptr<TestRanks> ranks;
  Handle<Object> missile;
};

// Adds a field of its own so that a test can set inherited and new fields side by side.
class TestLeader : public TestPilot {
 public:
  int flight_size = 0;
};

// Binds the strings used in scene files to the C++ types and members, so renaming one of these
// strings breaks the fixtures that use it. It runs again before each SceneTest, and so relies on
// repeated registration of the same names being accepted.
void RegisterTestKinds() {
  ComponentKinds::Register<TestRadio>("TestRadio").Method("Beep", &TestRadio::Beep);
  ComponentKinds::Register<TestPilot>("TestPilot")
      .Field("rank", &TestPilot::rank)
      .Field("callsign", &TestPilot::callsign)
      .Field("offset", &TestPilot::offset)
      .Field("wingman", &TestPilot::wingman)
      .Field("radio", &TestPilot::radio)
      .Field("on_click", &TestPilot::on_click)
      .Field("squad", &TestPilot::squad)
      .Field("ranks", &TestPilot::ranks)
      .Field("missile", &TestPilot::missile);
  // Base makes TestPilot's fields known on TestLeader; without it "rank" on a TestLeader would be
  // reported as an unknown field.
  ComponentKinds::Register<TestLeader>("TestLeader")
      .Base<TestPilot>()
      .Field("flight_size", &TestLeader::flight_size);
  DataAssetKinds::Register("TestRanks", [] { return std::make_unique<TestRanks>(); });
  Layers::SetName(9, "TestLayer");
}

// Gives the position of the first matching event, or Events().size() if there is none. Equality
// with the size thus means "never happened". An order check such as IndexOf(a) < IndexOf(b) also
// passes when b is absent, so it needs a separate check that b occurred.
size_t IndexOf(const std::string& event) {
  const auto& events = Events();
  return static_cast<size_t>(std::find(events.begin(), events.end(), event) - events.begin());
}

// Gives each test a fresh world with its own manager and stepper, while the resource cache, the
// component registry and the event list are shared by the whole process.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestKinds();
    Resources::SetRoot(kFixtures / "content");
    Events().clear();
    world_ = std::make_unique<World>();
    // Routines started by the tests reach the world through World::Current(), so it has to be made
    // current before they run.
    world_->MakeCurrent();
    manager_ = std::make_unique<SceneManager>(*world_);
    stepper_ = std::make_unique<FrameStepper>(*world_);
  }
  void TearDown() override {
    // The manager and the stepper were both built on *world_, so the world goes last. The resource
    // cache is emptied in between, so that the next test loads its own assets.
    manager_.reset();
    Resources::Clear();
    stepper_.reset();
    world_.reset();
  }

  World& world() { return *world_; }
  SceneManager& scenes() { return *manager_; }
  void Step(int frames = 1) { stepper_->Step(frames); }

  std::unique_ptr<World> world_;
  std::unique_ptr<SceneManager> manager_;
  std::unique_ptr<FrameStepper> stepper_;
};

// Checks one loaded scene in detail. The expected values mirror the Fixture scene file, so the two
// have to change together.
TEST_F(SceneTest, LoadsObjectsFieldsReferencesAndBindings) {
  ASSERT_TRUE(scenes().Load("Fixture"));
  EXPECT_EQ(world().Find("Player"), nullptr) << "loads wait for the end of the frame";
  Step();

  Object* player = world().Find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Tag(), "Player");
  EXPECT_EQ(player->Layer(), 9);
  const Vector3 position = player->GetTransform().Position();
  EXPECT_FLOAT_EQ(position.x, 1);
  EXPECT_FLOAT_EQ(position.z, 3);
  EXPECT_NEAR(player->GetTransform().EulerAngles().y, 90, 1e-3);
  EXPECT_FLOAT_EQ(player->GetTransform().LocalScale().y, 2);
  Object* cockpit = player->FindChild("Cockpit");
  ASSERT_NE(cockpit, nullptr);
  // Child poses are local: (0, 1, 0) under a parent scaled by 2 sits 2 above it.
  EXPECT_NEAR(cockpit->GetTransform().Position().y, 4, 1e-4);
  // FindChild has to return inactive children as well, or the check of ActiveSelf could not be
  // made.
  Object* canopy = player->FindChild("Canopy");
  ASSERT_NE(canopy, nullptr);
  EXPECT_FALSE(canopy->ActiveSelf());

  TestPilot* pilot = player->GetComponent<TestPilot>();
  ASSERT_NE(pilot, nullptr);
  EXPECT_EQ(pilot->rank, 3);
  EXPECT_EQ(pilot->callsign, "Viper");
  EXPECT_FLOAT_EQ(pilot->offset.z, -4);
  Object* wingman = world().Find("Wingman");
  ASSERT_NE(wingman, nullptr);
  EXPECT_EQ(pilot->wingman.Get(), wingman);
  // The reference is to a component on a child object, and the handle must lead to that component
  // and not to its object.
  EXPECT_EQ(pilot->radio.Get(), cockpit->GetComponent<TestRadio>());
  ASSERT_EQ(pilot->squad.size(), 3u);
  EXPECT_EQ(pilot->squad[0].Get(), wingman);
  // A reference may point back at the object that holds it.
  EXPECT_EQ(pilot->squad[1].Get(), player);
  // An empty reference keeps its place in the list, which is why the size is 3 and not 2.
  EXPECT_FALSE(pilot->squad[2]);
  ASSERT_NE(pilot->ranks, nullptr);
  EXPECT_EQ(pilot->ranks->names.at(2), "Captain");
  // Same pointer, not just equal contents: the scene's field and a direct load by path share one
  // cached asset.
  EXPECT_EQ(pilot->ranks, Resources::Load<TestRanks>("Data/ranks"));

  // Invoke reports that the target was found, and the count of 1 then shows that the call arrived
  // once at the cockpit's radio.
  EXPECT_TRUE(pilot->on_click.Invoke());
  EXPECT_EQ(cockpit->GetComponent<TestRadio>()->beeps, 1);

  // The template is a dormant hierarchy: it has its own references but is never found or called.
  Object* missile = pilot->missile.Get();
  ASSERT_NE(missile, nullptr);
  EXPECT_TRUE(missile->IsDormant());
  EXPECT_EQ(world().Find("Missile"), nullptr);
  // References inside a template resolve within that template, so this one leads to its own Seeker
  // child.
  EXPECT_EQ(missile->GetComponent<TestPilot>()->wingman.Get(), missile->FindChild("Seeker"));
  EXPECT_EQ(IndexOf("create:Missile"), Events().size());

  TestPilot* wing_pilot = wingman->GetComponent<TestPilot>();
  // A disabled component still gets its fields filled in from the file.
  EXPECT_FALSE(wing_pilot->Enabled());
  EXPECT_EQ(wing_pilot->callsign, "Ghost");

  EXPECT_EQ(scenes().ActiveSceneName(), "Fixture");
  EXPECT_EQ(scenes().ActiveSceneIndex(), 0);
  EXPECT_EQ(world().ObjectsInScene(scenes().IdOf("Fixture")).size(), 2u)
      << "Player and Wingman; Keeper is kept outside the scenes";
}

// Finds where each phase begins and ends in the event list and requires that creation, enabling
// and start do not overlap across the scene's objects.
TEST_F(SceneTest, EveryCreationOfTheSceneRunsBeforeAnyStart) {
  scenes().Load("Fixture");
  Step(2);
  const auto& events = Events();
  size_t last_create = 0;
  // The "first" markers begin at the list's size so that std::min can lower them. With no start
  // event at all first_start would stay there and the order check would still pass, which is why a
  // start of Player is required separately.
  size_t first_enable = events.size();
  size_t last_enable = 0;
  size_t first_start = events.size();
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].rfind("create:", 0) == 0) {
      last_create = i;
    } else if (events[i].rfind("enable:", 0) == 0) {
      first_enable = std::min(first_enable, i);
      last_enable = i;
    } else if (events[i].rfind("start:", 0) == 0) {
      first_start = std::min(first_start, i);
    }
  }
  EXPECT_LT(IndexOf("create:Keeper"), first_enable);
  EXPECT_LT(last_create, first_enable);
  EXPECT_LT(last_enable, first_start);
  EXPECT_LT(IndexOf("start:Player"), events.size());
  // The inactive child and the disabled component wait.
  EXPECT_EQ(IndexOf("create:Canopy"), events.size());
  EXPECT_EQ(IndexOf("enable:Wingman"), events.size());
}

// Whoever loads a scene may set fields on its objects once they are built and before any of them
// is created, so that creation already sees them (a developer run's overrides do this).
TEST_F(SceneTest, TheBuiltHookRunsBeforeAnyCreationOfTheScene) {
  std::vector<std::string> hooked;
  size_t events_at_hook = 0;
  // The lambda captures locals by reference, which holds because the load completes inside this
  // test's Step. ASSERT_NE returns from the lambda alone, not from the test, and compiles here
  // because the lambda returns void.
  scenes().SetBuiltHook([&](const std::string& scene) {
    hooked.push_back(scene);
    events_at_hook = Events().size();
    Object* player = world().Find("Player");
    ASSERT_NE(player, nullptr);
    // The file sets this rank to 3, so finding 42 at the end shows that nothing after the hook
    // writes the file's value again.
    player->GetComponent<TestPilot>()->rank = 42;
  });
  scenes().Load("Fixture");
  Step(2);
  EXPECT_EQ(hooked, std::vector<std::string>{"Fixture"});
  // Zero events at the hook, together with the later check that Player was created, proves the
  // order: built, hook, created.
  EXPECT_EQ(events_at_hook, 0u);
  EXPECT_LT(IndexOf("create:Player"), Events().size());
  EXPECT_EQ(world().Find("Player")->GetComponent<TestPilot>()->rank, 42);
}

// Asks for a scene change from inside the scene that is about to go, then counts its own
// resumptions. It has no end of its own and stops when its component is destroyed. The counter is
// a reference, so the caller's variable has to outlive the routine.
Routine LoadSecondAndTick(int& ticks) {
  // "Second" by its build index.
  SceneManager::Current()->Load(1);
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST_F(SceneTest, SingleLoadReplacesAllButKeptObjectsAtTheEndOfTheFrame) {
  scenes().Load("Fixture");
  Step(2);
  Object* player = world().Find("Player");
  ASSERT_NE(player, nullptr);
  // A handle instead of the raw pointer, because it can still be tested once the object is gone,
  // while the pointer would dangle.
  ObjectHandle player_handle = player->Handle();
  int ticks = 0;
  player->GetComponent<TestPilot>()->StartRoutine(LoadSecondAndTick(ticks));
  // StartRoutine runs the body at once up to its first co_await, so one tick is counted before any
  // frame is stepped.
  EXPECT_EQ(ticks, 1);
  EXPECT_NE(world().Find("Player"), nullptr) << "the switch waits for the end of the frame";
  // Drops the callbacks of the first load, so that the order checks below see just the switch.
  Events().clear();

  Step();
  EXPECT_FALSE(player_handle);
  EXPECT_EQ(world().Find("Wingman"), nullptr);
  EXPECT_NE(world().Find("Keeper"), nullptr);
  EXPECT_NE(world().Find("Tower"), nullptr);
  EXPECT_EQ(scenes().ActiveSceneName(), "Second");
  EXPECT_EQ(scenes().ActiveSceneIndex(), 1);
  EXPECT_EQ(scenes().LoadedScenes(), std::vector<std::string>{"Second"});
  // Old scene's last callbacks before the new scene's first.
  EXPECT_LT(IndexOf("destroy:Player"), IndexOf("create:Tower"));
  // Needed beside the line above, which would also pass if Tower had never been created.
  EXPECT_LT(IndexOf("create:Tower"), Events().size());
  // Taken after the switch because the routine may still have ticked during that frame; what
  // matters is that the count no longer grows.
  const int ticks_at_switch = ticks;
  Step(3);
  EXPECT_EQ(ticks, ticks_at_switch) << "the caller's routine died with its component";
}

// Stores the operation before waiting on it, so the test can examine it while the load is pending.
// The second output is set at the moment of resumption, and so records whether the new objects
// could already be found then. Both references point to the test's locals, which outlive the wait.
Routine AwaitAdditive(std::shared_ptr<SceneLoadOperation>& operation, bool& found_on_resume) {
  operation = SceneManager::Current()->LoadAsync("Second", SceneLoadMode::kAdditive);
  co_await operation;
  found_on_resume = World::Current()->Find("Tower") != nullptr;
}

TEST_F(SceneTest, AdditiveAsyncLoadIsFindableWhenTheWaiterResumes) {
  scenes().Load("Fixture");
  Step();
  std::shared_ptr<SceneLoadOperation> operation;
  bool found_on_resume = false;
  world().Find("Player")->GetComponent<TestPilot>()->StartRoutine(
      AwaitAdditive(operation, found_on_resume));
  ASSERT_NE(operation, nullptr);
  EXPECT_FALSE(operation->IsDone());
  // Two frames leave room for the load, which happens at the end of a frame, and for the waiter to
  // resume after it.
  Step(2);
  EXPECT_TRUE(operation->IsDone());
  EXPECT_TRUE(operation->Succeeded());
  EXPECT_EQ(operation->SceneName(), "Second");
  EXPECT_TRUE(found_on_resume);
  EXPECT_NE(world().Find("Player"), nullptr);
  // An additive load leaves the active scene as it was; SetActive below is what changes it.
  EXPECT_EQ(scenes().ActiveSceneName(), "Fixture");
  EXPECT_EQ(scenes().LoadedScenes(), (std::vector<std::string>{"Fixture", "Second"}));

  // New objects go to the active scene; a root can move to another loaded one.
  ASSERT_TRUE(scenes().SetActive("Second"));
  Object& made = world().CreateObject("Flare");
  EXPECT_EQ(made.Scene(), scenes().IdOf("Second"));
  ASSERT_TRUE(scenes().MoveToScene(made, "Fixture"));
  EXPECT_EQ(made.Scene(), scenes().IdOf("Fixture"));
  {
    // The block ends this capture before the later one begins, so the two refusals are examined
    // apart.
    LogCapture capture;
    EXPECT_FALSE(scenes().MoveToScene(made, "Nowhere"));
  }

  // Flare was created in Second but moved to Fixture before this, so it survives while Tower goes.
  // Second was also the active scene, so the role has to pass back to Fixture.
  ASSERT_TRUE(scenes().Unload("Second"));
  Step();
  EXPECT_EQ(world().Find("Tower"), nullptr);
  EXPECT_NE(world().Find("Flare"), nullptr);
  EXPECT_EQ(scenes().ActiveSceneName(), "Fixture");
  LogCapture capture;
  // With Second gone, Fixture is the last one left, and the manager refuses to unload it.
  EXPECT_FALSE(scenes().Unload("Fixture"));
  EXPECT_EQ(capture.Count("only scene loaded"), 1u);
}

// Loads by key add to what is loaded: Fixture stays active and both maps appear. The second
// argument is a priority, with the higher number going first.
TEST_F(SceneTest, LoadByKeyReportsSuccessAndNameInPriorityOrder) {
  scenes().Load("Fixture");
  Step();
  Events().clear();
  auto low = scenes().LoadByKey("Assets/Maps/Map1.scene.json", 0);
  // Requested after the other but with priority 5 against 0, so Map2 has to be created before
  // Map1. The key also shows that it need not resemble the scene's name or end in a file
  // extension.
  auto high = scenes().LoadByKey("Maps/Missions_Map2/Mission0", 5);
  LogCapture capture;
  auto missing = scenes().LoadByKey("Assets/Maps/Map9.scene.json");
  // An unknown key gives back a finished, failed operation at once, not null, so a caller can wait
  // on it as on any other. Known keys stay pending until a frame is stepped.
  EXPECT_TRUE(missing->IsDone());
  EXPECT_FALSE(missing->Succeeded());
  EXPECT_EQ(capture.Count("[Scenes] no scene under the key \"Assets/Maps/Map9.scene.json\""), 1u);
  EXPECT_FALSE(low->IsDone());
  Step();
  ASSERT_TRUE(low->IsDone() && high->IsDone());
  EXPECT_TRUE(low->Succeeded());
  EXPECT_EQ(low->SceneName(), "Map1");
  EXPECT_EQ(high->SceneName(), "Map2");
  EXPECT_NE(world().Find("Map1"), nullptr);
  EXPECT_LT(IndexOf("create:Map2"), IndexOf("create:Map1"));
  EXPECT_EQ(scenes().ActiveSceneName(), "Fixture");
}

// The unknown field stands in the scene file itself, so the refusal comes during the load and is
// reported through the operation and the log, without touching the current scene.
TEST_F(SceneTest, ABadSceneIsNotLoadedAndTheCurrentOneStays) {
  scenes().Load("Fixture");
  Step();
  Events().clear();
  LogCapture capture;
  auto operation = scenes().LoadAsync("Broken");
  Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_FALSE(operation->Succeeded());
  EXPECT_EQ(capture.Count("[Scenes] scenes/Broken.scene.json: object \"Tower\": field "
                          "\"TestRadio.volume\": unknown field"),
            1u);
  EXPECT_EQ(capture.Count("[Scenes] scene \"Broken\" not loaded"), 1u);
  EXPECT_NE(world().Find("Player"), nullptr);
  EXPECT_EQ(world().Find("Tower"), nullptr);
  EXPECT_EQ(scenes().ActiveSceneName(), "Fixture");
  // One more frame, because a callback left over from the refused scene could otherwise show up
  // late.
  Step();
  EXPECT_EQ(IndexOf("create:Tower"), Events().size()) << "no callback of the refused scene";

  // A name or index outside the catalogue is refused immediately through the return value, so no
  // frame is stepped here.
  EXPECT_FALSE(scenes().Load("Nowhere"));
  EXPECT_FALSE(scenes().Load(42));
  EXPECT_EQ(capture.Count("[Scenes] no scene named \"Nowhere\" in the catalogue"), 1u);
}

// Runs each faulty file through reading and, if that succeeds, building, and compares the problems
// one by one with the expected list.
TEST_F(SceneTest, BadFilesListEveryProblemWithFileObjectAndField) {
  struct Case {
    std::string file;
    std::vector<std::string> expected;
  };
  // Objects are named by their path from the root, as in "Player/Gun", and one without a usable
  // name by number, as in "#1". Several texts for one file mean that checking goes on after the
  // first problem; their order is part of the expectation.
  const Case cases[] = {
      {"syntax",
       {"bad_scenes/syntax.scene.json: line 3, column 40: syntax error while parsing object key"}},
      {"overflow",
       {"bad_scenes/overflow.scene.json: line 2, column 47: number overflow parsing '1e400'"}},
      {"out_of_range_float",
       {"bad_scenes/out_of_range_float.scene.json: object \"Far\": field \"position\": number "
        "at index 1 is out of range",
        "bad_scenes/out_of_range_float.scene.json: object \"Huge\": field \"scale\": number at "
        "index 2 is out of range"}},
      {"unknown_kind",
       {"bad_scenes/unknown_kind.scene.json: object \"Player\": field \"Jetpack\": unknown "
        "component kind"}},
      {"unknown_field",
       {"bad_scenes/unknown_field.scene.json: object \"Player/Gun\": field "
        "\"TestPilot.altitude\": unknown field"}},
      {"wrong_type",
       {"bad_scenes/wrong_type.scene.json: object \"Player\": field \"TestPilot.rank\": "
        "expected a whole number"}},
      {"dangling",
       {"bad_scenes/dangling.scene.json: object \"Player\": field \"TestPilot.squad\": element 0: "
        "no object at that reference - no object with id \"player\" in this file"}},
      {"duplicate_id",
       {"bad_scenes/duplicate_id.scene.json: object \"B\": field \"id\": duplicate id \"a\" "
        "(also on \"A\")"}},
      {"bad_binding",
       {"bad_scenes/bad_binding.scene.json: object \"Button\": field \"TestPilot.on_click\": no "
        "bindable method \"Explode\" on TestRadio"}},
      {"missing_component",
       {"bad_scenes/missing_component.scene.json: object \"Player\": field \"TestPilot.radio\": "
        "no component of kind TestRadio at that reference - object \"bare\" has no TestRadio"}},
      {"missing_asset",
       {"bad_scenes/missing_asset.scene.json: object \"Player\": field \"TestPilot.missile\": "
        "template \"Planes/nowhere\" could not be loaded",
        "bad_scenes/missing_asset.scene.json: object \"Player\": field \"TestPilot.ranks\": asset "
        "\"Data/nowhere\" could not be loaded"}},
      {"shape",
       {"bad_scenes/shape.scene.json: object \"Player\": field \"colour\": unknown key",
        "bad_scenes/shape.scene.json: object \"Player\": field \"layer\": layer 40 is outside 0-31",
        "bad_scenes/shape.scene.json: object \"Player\": field \"active\": expected a boolean, "
        "found a string",
        "bad_scenes/shape.scene.json: object \"Player\": field \"position\": expected [x, y, z], "
        "found an array",
        "bad_scenes/shape.scene.json: object \"#1\": field \"name\": expected the object's name as "
        "a string"}},
  };
  LogCapture capture;
  for (const Case& c : cases) {
    const std::string file_name = "bad_scenes/" + c.file + ".scene.json";
    SceneParseResult parsed = ReadSceneDescription(file_name, kFixtures / file_name);
    std::vector<ContentError> errors = parsed.errors;
    // Some faults, such as a reference to nothing, need the objects to be built before they show.
    // The batch is destroyed without Commit, so the half-built objects must not come to life.
    if (parsed.Ok()) {
      CreationBatch batch(world());
      errors = BuildScene(parsed.description, world(), 1).errors;
    }
    std::vector<std::string> texts;
    for (const ContentError& error : errors) {
      texts.push_back(error.Text());
    }
    // Has to be an ASSERT: the loop below indexes c.expected by the position in texts, and would
    // run past its end if there were more errors than expected.
    ASSERT_EQ(texts.size(), c.expected.size()) << c.file << ": " << ::testing::PrintToString(texts);
    for (size_t i = 0; i < texts.size(); ++i) {
      // rfind with position 0 tests for a prefix, so any wording after the expected part, such as
      // detail from the JSON parser, may vary.
      EXPECT_EQ(texts[i].rfind(c.expected[i], 0), 0u) << texts[i];
    }
  }
  // Steps a frame first, so that deferred callbacks of refused objects would have had their chance
  // to run. Scene id 1 is the one given to BuildScene above.
  Step();
  EXPECT_EQ(world().ObjectsInScene(1).size(), 0u) << "refused files leave nothing behind";
  EXPECT_TRUE(Events().empty());
}

TEST_F(SceneTest, ShapeProblemsFoundWhileBuildingAreListedToo) {
  // Serves purely as the label in the messages; the JSON comes from the literal below and no file
  // is read.
  const std::string file_name = "bad_scenes/shape.scene.json";
  // The parse reports the shape; the layer name and a kept child show only when building.
  SceneParseResult parsed = ParseSceneDescription(
      nlohmann::json::parse(R"({"objects": [{"name": "Wing", "layer": "NoSuchLayer",
                                 "children": [{"name": "Tip", "keep": true}]}]})"),
      file_name);
  // Both faults have a valid shape, a string for the layer and a boolean for keep, so the parse
  // has to let them through.
  ASSERT_TRUE(parsed.Ok());
  CreationBatch batch(world());
  SceneBuildResult built = BuildScene(parsed.description, world(), 1);
  // Two errors, parent before child: the unknown layer on Wing does not stop the build from
  // checking Tip.
  ASSERT_EQ(built.errors.size(), 2u);
  EXPECT_EQ(built.errors[0].Text(),
            file_name + ": object \"Wing\": field \"layer\": unknown layer name \"NoSuchLayer\"");
  EXPECT_EQ(built.errors[1].Text(),
            file_name +
                ": object \"Wing/Tip\": field \"keep\": only root objects can be kept "
                "across loads");
}

TEST_F(SceneTest, FieldsOfTheKindADerivedKindBuildsOnAreKnown) {
  // The field "rank" is registered for TestPilot and "flight_size" for TestLeader, so this object
  // needs both registrations to be searched.
  SceneParseResult parsed =
      ParseSceneDescription(nlohmann::json::parse(R"({"objects": [{"name": "Lead", "components": [
          {"kind": "TestLeader", "fields": {"rank": 4, "flight_size": 3}}]}]})"),
                            "derived.scene.json");
  ASSERT_TRUE(parsed.Ok());
  CreationBatch batch(world());
  SceneBuildResult built = BuildScene(parsed.description, world(), 1);
  // The streamed message is evaluated only if the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(built.errors.empty()) << built.errors.front().Text();
  // Commit completes the batch, after which the object can be found without stepping a frame.
  batch.Commit();
  Object* lead = world().Find("Lead");
  ASSERT_NE(lead, nullptr);
  TestLeader* leader = lead->GetComponent<TestLeader>();
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->rank, 4);
  EXPECT_EQ(leader->flight_size, 3);
}

// Follows one template through its life: loaded, shared by path, cloned, kept by a scene that
// refers to it, and dropped once nobody does.
TEST_F(SceneTest, TemplatesAreOnePerPathHeldByTheirSceneAndClonable) {
  std::shared_ptr<TemplateFile> missile = Resources::Load<TemplateFile>("Planes/missile");
  ASSERT_NE(missile, nullptr);
  EXPECT_EQ(Resources::Load<TemplateFile>("Planes/missile"), missile);
  Object* root = missile->Root();
  ASSERT_NE(root, nullptr);
  // The handle watches the dormant root without keeping it alive, as the last check on it shows.
  ObjectHandle dormant = root->Handle();

  scenes().Load("Fixture");
  Step();
  Object* copy = missile->Instantiate(Vector3(0, 0, 10), Quaternion::Identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsDormant());
  // References inside the template are remapped for the copy: they lead to the copy's own Seeker,
  // not to the template's.
  EXPECT_EQ(copy->GetComponent<TestPilot>()->wingman.Get(), copy->FindChild("Seeker"));
  EXPECT_EQ(copy->GetComponent<TestPilot>()->rank, 7);

  // The loaded scene refers to the template, so a trim keeps it even with no other holder.
  missile.reset();
  Resources::ReleaseUnused();
  Step();
  EXPECT_TRUE(dormant);
  // Replaces Fixture, whose Player held the remaining reference to the template. The trim has to
  // come after the Step that carries out the switch, because until then the template is still in
  // use.
  scenes().Load("Second");
  Step();
  Resources::ReleaseUnused();
  Step();
  EXPECT_FALSE(dormant) << "the last holder gone, the trim drops the dormant hierarchy";

  struct Case {
    std::string path;
    std::string expected;
  };
  // Three ways to fail: a template that contains itself, one with two roots, and a missing file.
  // Each has to give null and log its message exactly once.
  const Case bad[] = {
      {"Planes/loop", "[Resources] \"Planes/loop\" refers to itself while loading"},
      {"Planes/pair",
       "Planes/pair.template.json: field \"objects\": a template holds exactly one root object, "
       "found 2"},
      {"Planes/nowhere", "[Resources] not found: Planes/nowhere.template.json"},
  };
  for (const Case& c : bad) {
    LogCapture capture;
    EXPECT_EQ(Resources::Load<TemplateFile>(c.path), nullptr) << c.path;
    EXPECT_EQ(capture.Count(c.expected), 1u) << c.path;
  }
}

// Has no fixture and therefore no SetUp, so it registers the component kinds itself.
TEST(ContentCheckTest, ListsProblemsOfEverySceneTemplateAssetAndTable) {
  RegisterTestKinds();
  std::vector<std::string> problems = CheckContent(kFixtures / "check");
  // Order counts: scenes, then tables, then what loading the resources logged. Data/bad shows how
  // messages add up: the doubled "kind" is noted and the last one used, then TestRanks::Load
  // reports "names" and returns false, which leads to "not loaded".
  const std::vector<std::string> expected = {
      "scenes/Bad.scene.json: object \"Tower\": field \"TestPilot.rank\": expected a whole number",
      "scenes/catalog.json: scene Gone: file scenes/Gone.scene.json is missing",
      "scenes/Stray.scene.json: not listed in scenes/catalog.json",
      // Tables and interface layouts are read as JSON; the text tables are left to their reader.
      "scenes/Panel.ui.json: key \"name\" given twice in /objects/0",
      "tables/broken.json: line 1, column 16: syntax error while parsing value - unexpected ']'; "
      "expected '[', '{', or a literal",
      "tables/twice.json: key \"name\" given twice in /rows/0",
      "[Resources] Planes/bad.template.json: object \"Jet\": field \"Jetpack\": unknown component "
      "kind",
      "[Resources] Data/bad.asset.json: key \"kind\" given twice in the top object; the last one "
      "is used",
      "[Resources] Data/bad.asset.json: field \"names\": expected an array",
      "[Resources] Data/bad.asset.json: not loaded",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_TRUE(CheckContent(kFixtures / "content_ok").empty());
  // Leaves the shared resource root on the ordinary fixture content, whatever the checks set it
  // to.
  Resources::SetRoot(kFixtures / "content");
}

}  // namespace
}  // namespace kestrel
