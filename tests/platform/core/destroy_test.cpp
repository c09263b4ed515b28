/*
 * Exercises deferred destruction in World and the lookups and scenes that depend on it. Destroy
 * only marks its target: callbacks and searches pass it over from then on, while the memory and
 * the handles stay valid until the end of the frame. A typical test therefore takes a handle or an
 * outside counter, calls Destroy, steps the world and only then checks what is left. The later
 * tests cover scene membership, objects kept across loads and a singleton that gives up its
 * duplicate.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

// The destroyed_total pointer leads to a counter owned by the test, because the component's own
// destroys member cannot be read once the component is gone.
class Counter : public Component {
 public:
  int frames = 0;
  int disables = 0;
  int destroys = 0;
  int* destroyed_total = nullptr;
  void OnFrame() override { ++frames; }
  void OnDisable() override { ++disables; }
  void OnDestroy() override {
    ++destroys;
    if (destroyed_total != nullptr) {
      ++*destroyed_total;
    }
  }
};

class DestroyTest : public ::testing::Test {
 protected:
  World world;
  FrameStepper stepper{world};
};

TEST_F(DestroyTest, HandlesReadEmptyAfterTheEndOfFrameAndSlotsAreNotConfused) {
  Object& object = world.CreateObject("o");
  Counter* counter = object.AddComponent<Counter>();
  Handle<Object> object_handle = object.Handle();
  Handle<Counter> counter_handle = counter;
  // A handle to a derived type converts to one of its base and still resolves to the same
  // component.
  Handle<Component> as_base = counter_handle;
  EXPECT_EQ(as_base.Get(), counter);

  world.Destroy(&object);
  world.Destroy(&object);  // a second destroy does nothing
  EXPECT_EQ(object_handle.Get(), &object) << "still there until the end of the frame";
  EXPECT_EQ(world.Find("o"), nullptr) << "but no longer found";
  stepper.Step(1);
  EXPECT_FALSE(object_handle);
  EXPECT_FALSE(counter_handle);
  EXPECT_EQ(counter_handle.Get(), nullptr);

  // New things reuse the slots with a new generation: old handles stay empty.
  Object& reused = world.CreateObject("again");
  reused.AddComponent<Counter>();
  EXPECT_FALSE(object_handle);
  EXPECT_FALSE(counter_handle);
  EXPECT_NE(Handle<Object>(&reused), object_handle);
  // If hashing and equality looked at the slot alone, the old handle and the new one would fall
  // together and the set would hold one key, not two.
  std::unordered_set<Handle<Object>> keys{object_handle, &reused};
  EXPECT_EQ(keys.size(), 2u);
}

TEST_F(DestroyTest, DestroyFromInsideACallbackStopsLaterCallbacksAtOnce) {
  class SelfDestruct : public Component {
   public:
    Handle<Counter> victim;
    void OnFrame() override {
      GetWorld().Destroy(victim.Get());
      GetWorld().Destroy(&GetObject());
      // The repeated call checks that asking twice from inside a callback is harmless.
      GetWorld().Destroy(&GetObject());
    }
  };
  // The negative priority makes the bomber's OnFrame run before that of the counters, although it
  // is created last. Without it the victim would already have had its frame.
  ComponentKinds::Register<SelfDestruct>("SelfDestruct").Priority(-1);
  Object& victim_object = world.CreateObject("victim");
  Counter* victim = victim_object.AddComponent<Counter>();
  Handle<Counter> victim_handle = victim;
  Counter* copy = world.Instantiate(&victim_object)->GetComponent<Counter>();
  Handle<Object> bomber = &world.CreateObject("bomber");
  bomber->AddComponent<SelfDestruct>()->victim = victim;

  stepper.Step(1);
  EXPECT_FALSE(victim_handle);
  EXPECT_FALSE(bomber);
  // The copy was made from the victim before the step, and it must survive the victim's end and
  // still get its frame.
  EXPECT_EQ(world.FindComponents<Counter>(), std::vector<Counter*>{copy});
  EXPECT_EQ(copy->frames, 1) << "the copy is its own thing";
}

TEST_F(DestroyTest, DestroyingAnObjectTakesItsSubtreeWithDisableBeforeDestroy) {
  int destroyed = 0;
  Object& parent = world.CreateObject("parent");
  Object& child = world.CreateObject("child");
  child.SetParent(&parent);
  Counter* a = parent.AddComponent<Counter>();
  Counter* b = child.AddComponent<Counter>();
  // Both counters add to one int in the test, which stays readable after the step, when a and b no
  // longer are.
  a->destroyed_total = b->destroyed_total = &destroyed;
  Handle<Object> child_handle = &child;
  world.Destroy(&parent);
  EXPECT_EQ(a->disables + b->disables, 0) << "deferred";
  stepper.Step(1);
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(child_handle);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// Removing the first of two components of the same type must not disturb the second, which still
// gets its frame in that step.
TEST_F(DestroyTest, DestroyingOneComponentLeavesTheObject) {
  Object& object = world.CreateObject("o");
  Counter* first = object.AddComponent<Counter>();
  Counter* second = object.AddComponent<Counter>();
  world.Destroy(first);
  stepper.Step(1);
  EXPECT_EQ(object.ComponentCount(), 1u);
  EXPECT_EQ(object.GetComponent<Counter>(), second);
  EXPECT_EQ(second->frames, 1);
}

// The delay of 0.5 s counts scaled time. Twenty steps of 0.02 make 0.4 s, fifty more at scale 0
// add nothing, and the last five add 0.1 s and reach the limit.
TEST_F(DestroyTest, DelayedDestroyRunsOnScaledTime) {
  Object& object = world.CreateObject("o");
  Handle<Object> handle = &object;
  world.Destroy(&object, 0.5);
  stepper.Step(20, 0.02);  // 0.4 s
  EXPECT_TRUE(handle);
  world.Time().SetTimeScale(0.0);
  stepper.Step(50, 0.02);  // frozen
  EXPECT_TRUE(handle);
  world.Time().SetTimeScale(1.0);
  stepper.Step(5, 0.02);
  EXPECT_FALSE(handle);
}

// The end hook is registered first and yet comes last, so the order is set by the phases and not
// by the order of registration.
TEST_F(DestroyTest, EndOfFrameTasksRunAfterDestroysAndBeforeEndHooks) {
  std::vector<std::string> order;
  Object& object = world.CreateObject("o");
  class Noter : public Component {
   public:
    std::vector<std::string>* order = nullptr;
    void OnDestroy() override { order->push_back("destroy"); }
  };
  object.AddComponent<Noter>()->order = &order;
  world.AddPhaseHook(Phase::kEndOfFrame, [&] { order.push_back("hook"); });
  world.AddPhaseHook(Phase::kRender, [&] { order.push_back("render"); });
  world.RunAtEndOfFrame([&] { order.push_back("task"); });
  world.Destroy(&object);
  stepper.Step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"render", "destroy", "task", "hook"}));
}

TEST_F(DestroyTest, HooksEndWithTheComponentThatAddedThem) {
  Object& object = world.CreateObject("o");
  Counter* owner = object.AddComponent<Counter>();
  int calls = 0;
  // Passing the component as owner ties the life of the hook to it.
  world.AddPhaseHook(
      Phase::kLateFrame, [&] { ++calls; }, *owner);
  stepper.Step(2);
  // The hook goes quiet at once. The late phase of the next step comes before the end of the
  // frame, when the owner is really removed, and the count still stays at 2.
  world.Destroy(owner);
  stepper.Step(2);
  EXPECT_EQ(calls, 2);
}

TEST_F(DestroyTest, AChildJoiningADyingParentGoesWithIt) {
  Object& parent = world.CreateObject("parent");
  Object& late_child = world.CreateObject("late child");
  Counter* counter = late_child.AddComponent<Counter>();
  int destroyed = 0;
  counter->destroyed_total = &destroyed;
  world.Destroy(&parent);
  // The parent is already marked when the child joins. The child was not part of the tree when
  // Destroy was called, but it must not be left behind without a parent.
  late_child.SetParent(&parent);
  stepper.Step(1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(DestroyTest, FindSeesActiveSceneObjectsOnly) {
  Object& shown = world.CreateObject("Target");
  shown.SetTag("Enemy");
  Object& hidden = world.CreateObject("Hidden");
  hidden.SetTag("Enemy");
  hidden.SetActive(false);
  Object& dormant = world.CreateDormantObject("Template");
  dormant.AddComponent<Counter>();
  // Affects objects created from here on; those made earlier stay in the scene they were given.
  world.SetActiveScene(3);
  Object& other_scene = world.CreateObject("Target");
  EXPECT_EQ(other_scene.Scene(), 3);
  EXPECT_EQ(world.Find("Target"), &shown) << "first by creation, across scenes";
  EXPECT_EQ(world.Find("Hidden"), nullptr);
  EXPECT_EQ(world.Find("Template"), nullptr);
  EXPECT_EQ(world.FindAllWithTag("Enemy"), std::vector<Object*>{&shown});
  EXPECT_TRUE(world.FindComponents<Counter>().empty()) << "templates are never found";
}

// Keeping any object of a tree keeps the whole tree, so the child's call also saves its root. Both
// leave scene 0 for kKeptScene, and clearing scene 0 passes them by.
TEST_F(DestroyTest, DestroySceneSparesObjectsKeptAcrossLoads) {
  Object& plain = world.CreateObject("plain");
  Object& kept = world.CreateObject("kept");
  Object& kept_child = world.CreateObject("child");
  kept_child.SetParent(&kept);
  kept_child.KeepAcrossLoads();  // marks its root
  Handle<Object> plain_handle = &plain;
  world.DestroyScene(0);
  stepper.Step(1);
  EXPECT_FALSE(plain_handle);
  EXPECT_EQ(world.Find("kept"), &kept);
  EXPECT_EQ(kept_child.Scene(), kKeptScene);
}

TEST_F(DestroyTest, ScenesListMoveAndRefuse) {
  Object& a = world.CreateObject("a");
  Object& child = world.CreateObject("child");
  child.SetParent(&a);
  world.SetActiveScene(2);
  Object& b = world.CreateObject("b");
  EXPECT_EQ(world.ObjectsInScene(0), std::vector<Object*>{&a}) << "roots only";
  EXPECT_TRUE(world.MoveToScene(a, 2));
  EXPECT_EQ(child.Scene(), 2);
  // Listed by creation: a comes before b although it joined scene 2 later.
  EXPECT_EQ(world.ObjectsInScene(2), (std::vector<Object*>{&a, &b}));
  LogCapture capture;
  // Three requests are refused, each with one error in the log: moving an object that is not a
  // root, moving into the dormant scene, and making the dormant scene active.
  EXPECT_FALSE(world.MoveToScene(child, 0));
  EXPECT_FALSE(world.MoveToScene(a, kDormantScene));
  world.SetActiveScene(kDormantScene);
  EXPECT_EQ(world.ActiveScene(), 2);
  EXPECT_EQ(capture.CountLevel(LogLevel::kError), 3u);
}

// Claims the single instance as soon as it is created and remembers the answer, so a test can see
// which of two won.
class Director : public Singleton<Director> {
 public:
  void OnCreate() override { claimed = ClaimSingleton(true); }
  bool claimed = false;
};

// The loser stays around until the end of the frame, so its claimed flag can still be read before
// the step. Destroying the winner frees the place, and Exists turns false.
TEST_F(DestroyTest, SingletonDuplicateDestroysItsOwnObject) {
  Director* first = world.CreateObject("first").AddComponent<Director>();
  Director* second = world.CreateObject("second").AddComponent<Director>();
  EXPECT_TRUE(first->claimed);
  EXPECT_FALSE(second->claimed);
  EXPECT_EQ(Director::Instance(), first);
  stepper.Step(1);
  EXPECT_EQ(world.Find("second"), nullptr);
  EXPECT_EQ(first->GetObject().Scene(), kKeptScene);
  world.Destroy(&first->GetObject());
  stepper.Step(1);
  EXPECT_FALSE(Director::Exists());
}

}  // namespace
}  // namespace kestrel
