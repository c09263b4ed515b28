/*
 * Exercises World::Instantiate, which copies an object tree together with its components.
 * BuildTemplate makes a two-object source whose Rig holds references into its own tree and to one
 * object beyond it. The tests then instantiate that source and check where the references of the
 * copy lead. The other tests cover when OnStart runs on a copy, what happens to a kind that cannot
 * be copied, and how a parent decides the scene and activity of a copy. OnStart and OnFrame run
 * only when the stepper advances the world, so checks made before a Step see a copy that has not
 * started.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

// Counts its callbacks so that copy and source can be told apart. Only rounds is a registered
// field, and position_at_create records where the object stood at the moment OnCreate ran.
class Turret : public Component {
 public:
  int rounds = 0;
  int starts = 0;
  int frames = 0;
  int fired = 0;
  Vector3 position_at_create;
  void OnCreate() override { position_at_create = GetObject().GetTransform().Position(); }
  void OnStart() override { ++starts; }
  void OnFrame() override { ++frames; }
  void Fire() { ++fired; }
};

struct Link {
  Handle<Turret> turret;
};

class Rig : public Component {
 public:
  Handle<Object> barrel;
  Handle<Turret> turret;
  Handle<Object> outside;
  MethodBinding trigger;
  std::vector<Handle<Object>> parts;
  std::vector<Link> links;
  Handle<Object> unregistered;
};

// Holds something it cannot copy, so copies leave it out.
class Unique : public Component {
 public:
  // Declaring the deleted copy constructor suppresses the implicit default one, so it has to be
  // asked for here or the kind could not be default-constructed.
  Unique() = default;
  Unique(const Unique&) = delete;
};

class CloneTest : public ::testing::Test {
 protected:
  CloneTest() {
    RecordKinds::Register<Link>("Link").Field("turret", &Link::turret);
    ComponentKinds::Register<Turret>("Turret")
        .Field("rounds", &Turret::rounds)
        .Method("Fire", &Turret::Fire);
    // Rig::unregistered has no Field entry, and the first test relies on that to show what happens
    // to a handle the kind does not know about.
    ComponentKinds::Register<Rig>("Rig")
        .Field("barrel", &Rig::barrel)
        .Field("turret", &Rig::turret)
        .Field("outside", &Rig::outside)
        .Field("trigger", &Rig::trigger)
        .Field("parts", &Rig::parts)
        .Field("links", &Rig::links);
  }

  // root (Rig) -> barrel (Turret); the rig points into its own tree and at one outside object.
  Object& BuildTemplate(bool dormant) {
    Object& root = dormant ? world.CreateDormantObject("Rig") : world.CreateObject("Rig");
    Object& barrel = dormant ? world.CreateDormantObject("Barrel") : world.CreateObject("Barrel");
    barrel.SetParent(&root, false);
    // Set after parenting, so the offset is relative to the root: a copy of the root placed at
    // (10, 0, 0) has its barrel at (10, 0, 2).
    barrel.GetTransform().SetLocalPosition({0, 0, 2});
    Turret* turret = barrel.AddComponent<Turret>();
    turret->rounds = 30;
    Rig* rig = root.AddComponent<Rig>();
    rig->barrel = &barrel;
    rig->turret = turret;
    rig->outside = &outside;
    rig->trigger = MethodBinding(turret, ComponentKinds::Of<Turret>().FindMethod("Fire"));
    // Mixes a child, the root itself and the outside object, so remapping must be decided for each
    // element, not for the list as a whole.
    rig->parts = {&barrel, &root, &outside};
    rig->links = {{turret}};
    rig->unregistered = &barrel;
    return root;
  }

  World world;
  FrameStepper stepper{world};
  // Built from world in its initializer, so it must stay declared after world; members are
  // initialized in declaration order.
  Object& outside = world.CreateObject("Outside");
};

TEST_F(CloneTest, CopiesPointAtTheirOwnPartsAndKeepOutsideReferences) {
  // Both passes share one world, so the second runs beside the objects of the first. Lookups go
  // through the copy or source in hand and never by name across the world, which keeps the passes
  // apart.
  for (bool dormant : {true, false}) {
    SCOPED_TRACE(dormant ? "from a template" : "from a live hierarchy");
    Object& source = BuildTemplate(dormant);
    Object* copy = world.Instantiate(&source, {10, 0, 0}, Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsDormant());
    Object* barrel = copy->FindChild("Barrel");
    ASSERT_NE(barrel, nullptr);
    Rig* rig = copy->GetComponent<Rig>();
    Turret* turret = barrel->GetComponent<Turret>();
    ASSERT_TRUE(rig != nullptr && turret != nullptr);

    EXPECT_EQ(rig->barrel.Get(), barrel);
    EXPECT_EQ(rig->turret.Get(), turret);
    EXPECT_EQ(rig->outside.Get(), &outside);
    EXPECT_EQ(rig->parts, (std::vector<Handle<Object>>{barrel, copy, &outside}));
    ASSERT_EQ(rig->links.size(), 1u);
    EXPECT_EQ(rig->links[0].turret.Get(), turret);
    EXPECT_EQ(rig->unregistered.Get(), source.FindChild("Barrel"))
        << "only registered fields are remapped";
    EXPECT_EQ(turret->rounds, 30) << "copied by value";
    // The bound target has to move to the copied turret: one Invoke raises its count to 1 while
    // the count of the source stays at 0.
    rig->trigger.Invoke();
    EXPECT_EQ(turret->fired, 1);
    EXPECT_EQ(source.FindChild("Barrel")->GetComponent<Turret>()->fired, 0);
    EXPECT_EQ(turret->position_at_create.x, 10.0f) << "placed before OnCreate";
    EXPECT_EQ(turret->position_at_create.z, 2.0f);
  }
}

// OnStart waits for the next step, so a caller may remove a component from a fresh copy before it
// ever starts. The second half keeps the turret and sees one start and two frames over two steps.
TEST_F(CloneTest, StartIsDeferredSoTheCallerCanStripComponents) {
  Object& source = BuildTemplate(true);
  Object* copy = world.Instantiate(&source);
  Turret* turret = copy->FindChild("Barrel")->GetComponent<Turret>();
  EXPECT_EQ(turret->starts, 0);
  // Taken before the destroy, because after the step the raw pointer may no longer be used while
  // the handle can still be asked.
  Handle<Turret> handle = turret;
  world.Destroy(turret);
  stepper.Step(1);
  EXPECT_FALSE(handle);

  Turret* kept = world.Instantiate(&source)->FindChild("Barrel")->GetComponent<Turret>();
  stepper.Step(2);
  EXPECT_EQ(kept->starts, 1);
  EXPECT_EQ(kept->frames, 2);
  EXPECT_EQ(source.FindChild("Barrel")->GetComponent<Turret>()->starts, 0)
      << "templates are never called";
}

// One uncopyable component does not stop the copy: the Turret beside it still arrives. A null
// source gives null and a log line of its own.
TEST_F(CloneTest, UncopyableKindsAreLeftOutWithALogLine) {
  Object& source = world.CreateDormantObject("Odd");
  source.AddComponent<Unique>();
  source.AddComponent<Turret>();
  LogCapture capture;
  Object* copy = world.Instantiate(&source);
  EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
  EXPECT_NE(copy->GetComponent<Turret>(), nullptr);
  EXPECT_TRUE(capture.Contains("cannot be copied"));
  EXPECT_EQ(world.Instantiate(nullptr), nullptr);
  EXPECT_TRUE(capture.Contains("nothing to copy"));
}

TEST_F(CloneTest, CopyUnderAParentJoinsItsSceneAndActivity) {
  Object& source = BuildTemplate(true);
  // Set after the template is built and before the holder is made, so the holder lands in scene 4
  // and the copy can take the scene from its parent.
  world.SetActiveScene(4);
  Object& holder = world.CreateObject("Holder");
  holder.SetActive(false);
  Object* copy = world.Instantiate(&source, {0, 5, 0}, Quaternion::Identity(), &holder);
  EXPECT_EQ(copy->Parent(), &holder);
  EXPECT_EQ(copy->Scene(), 4);
  EXPECT_FALSE(copy->ActiveInHierarchy());
  Turret* turret = copy->FindChild("Barrel")->GetComponent<Turret>();
  stepper.Step(1);
  EXPECT_EQ(turret->starts, 0);
  // Nothing starts below an inactive holder. Once it is active the next step starts the turret,
  // and OnCreate has seen the y of 5 passed to Instantiate.
  holder.SetActive(true);
  stepper.Step(1);
  EXPECT_EQ(turret->starts, 1);
  EXPECT_EQ(turret->position_at_create.y, 5.0f);
}

}  // namespace
}  // namespace kestrel
