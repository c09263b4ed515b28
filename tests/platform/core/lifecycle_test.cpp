/*
 * Exercises the order in which World calls components, from creation to destruction. Recorder
 * writes each callback into a journal owned by the fixture, and a test drives the stepper, empties
 * the journal with Take and compares the whole sequence. Creation batches delay the callbacks
 * until the outermost batch commits, and OnStart waits for a step. Steps of 0.0 seconds run
 * starts, frames and late frames but no fixed step, which keeps the expected lists short. The last
 * tests add phase hooks and coroutine routines to the same order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

// Every callback appends "<label>.<callback>" to one shared journal.
std::vector<std::string>* g_journal = nullptr;

// The label is read when a callback runs, not when the component is made. Whatever happens before
// the label is set is therefore recorded as "?".
class Recorder : public Component {
 public:
  std::string label = "?";
  void Note(const char* what) {
    if (g_journal != nullptr) {
      g_journal->push_back(label + "." + what);
    }
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnStep() override { Note("step"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

// Runs before Recorder in every phase.
class EarlyRecorder : public Recorder {};

// Only overrides OnFrame; its other phases must never be dispatched.
class FrameOnly : public Component {
 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() {
    // The components reach the journal through this global, so it must be set before a test adds
    // any.
    g_journal = &journal;
    ComponentKinds::Register<Recorder>("Recorder").Field("label", &Recorder::label);
    ComponentKinds::Register<EarlyRecorder>("EarlyRecorder").Priority(-5);
  }
  // Runs before the members are destroyed, so a callback that comes while the world is torn down
  // finds null and Note drops it.
  ~LifecycleTest() override { g_journal = nullptr; }

  // The batch closes on return, so on an active object create and enable are already in the
  // journal when the caller gets the pointer. Inside a batch opened by the caller they would wait
  // for that one.
  template <typename T = Recorder>
  T* Add(Object& object, std::string label) {
    // A batch keeps the label in place before OnCreate reads it.
    CreationBatch batch(world);
    T* recorder = object.AddComponent<T>();
    recorder->label = std::move(label);
    return recorder;
  }
  // Hands over the entries and leaves the journal empty, so each check covers only what happened
  // since the previous one.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }

  std::vector<std::string> journal;
  World world;
  FrameStepper stepper{world};
};

using Journal = std::vector<std::string>;

TEST_F(LifecycleTest, BatchRunsEveryCreateBeforeAnyEnableAndStartsBeforeFirstFrame) {
  {
    CreationBatch batch(world);
    for (const char* label : {"a", "b"}) {
      world.CreateObject(label).AddComponent<Recorder>()->label = label;
    }
    EXPECT_TRUE(journal.empty()) << "nothing is called while the batch is open";
  }
  EXPECT_EQ(Take(), (Journal{"a.create", "b.create", "a.enable", "b.enable"}));
  // With scale 0 no simulated time passes, so no fixed step is due, while starts, frames and late
  // frames still run.
  world.Time().SetTimeScale(0.0);
  stepper.Step(1, 0.02);
  EXPECT_EQ(Take(), (Journal{"a.start", "b.start", "a.frame", "b.frame", "a.late", "b.late"}))
      << "no steps at time scale 0, but starts and frames";
  world.Time().SetTimeScale(1.0);
  // At scale 1 a frame of 0.02 s covers exactly one fixed step, which comes before the frame
  // callbacks. The starts are not repeated.
  stepper.Step(1, 0.02);
  EXPECT_EQ(Take(), (Journal{"a.step", "b.step", "a.frame", "b.frame", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, AddComponentReturnsAfterCreateAndEnableWithStartDeferred) {
  Object& object = world.CreateObject("o");
  Recorder* recorder = object.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Journal{"?.create", "?.enable"}));
  // The label takes effect between the two checks: create and enable were noted as "?", start and
  // everything after it as "r".
  recorder->label = "r";  // the maker's set-up, before start
  stepper.Step(1, 0.0);
  EXPECT_EQ(Take(), (Journal{"r.start", "r.frame", "r.late"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringFrameStartsBeforeItsFirstCallback) {
  class Maker : public Component {
   public:
    void OnFrame() override {
      // Without the flag every frame would add another Recorder, and the second step would show
      // more than one.
      if (!made) {
        made = true;
        Recorder* child = GetObject().AddComponent<Recorder>();
        child->label = "made";
      }
    }
    bool made = false;
  };
  world.CreateObject("o").AddComponent<Maker>();
  stepper.Step(1, 0.0);
  // The frame dispatch does not pick up a component added while it runs. Its start comes before
  // the late phase, so late is its first regular callback and frame follows in the next step.
  EXPECT_EQ(Take(), (Journal{"?.create", "?.enable", "made.start", "made.late"}))
      << "made in OnFrame: no frame that frame, started before its late frame";
  stepper.Step(1, 0.0);
  EXPECT_EQ(Take(), (Journal{"made.frame", "made.late"}));
}

TEST_F(LifecycleTest, ReEnableRepeatsEnableNeverStart) {
  Recorder* r = Add(world.CreateObject("o"), "r");
  stepper.Step(1, 0.0);
  Take();
  r->SetEnabled(false);
  // This step adds nothing to the journal: a disabled component gets neither frame nor late
  // callbacks.
  stepper.Step(1, 0.0);
  r->SetEnabled(true);
  stepper.Step(1, 0.0);
  EXPECT_EQ(Take(), (Journal{"r.disable", "r.enable", "r.frame", "r.late"}));
}

TEST_F(LifecycleTest, InactiveObjectsGetNothingAndCreateOnFirstActivation) {
  Object& parent = world.CreateObject("parent");
  // Set inactive before the child joins, so the recorder is added below an inactive parent and
  // even its OnCreate is held back.
  parent.SetActive(false);
  Object& child = world.CreateObject("child");
  child.SetParent(&parent);
  Add(child, "c");
  stepper.Step(2, 0.02);
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  EXPECT_EQ(Take(), (Journal{"c.create", "c.enable"}));
  parent.SetActive(false);
  EXPECT_EQ(Take(), (Journal{"c.disable"}));
  // Create is not repeated on the second activation. The start, still owed because no step ran
  // during the first active spell, comes in the next step.
  parent.SetActive(true);
  stepper.Step(1, 0.0);
  EXPECT_EQ(Take(), (Journal{"c.enable", "c.start", "c.frame", "c.late"}));
}

TEST_F(LifecycleTest, NestedBatchesCommitOnceAndDisabledComponentsStartWhenEnabled) {
  Recorder* off = nullptr;
  {
    CreationBatch outer(world);
    {
      CreationBatch inner(world);
      off = world.CreateObject("o").AddComponent<Recorder>();
      off->label = "off";
      // Switched off before the batch commits, so at commit it gets create but neither enable nor
      // start.
      off->SetEnabled(false);
    }
    EXPECT_TRUE(journal.empty()) << "the inner commit waits for the outer one";
    outer.Commit();
    // Neither the second commit nor the end of the scope repeats anything, so the journal holds a
    // single create.
    outer.Commit();
  }
  EXPECT_EQ(Take(), (Journal{"off.create"}));
  stepper.Step(2, 0.0);
  EXPECT_TRUE(Take().empty());
  off->SetEnabled(true);
  stepper.Step(1, 0.0);
  EXPECT_EQ(Take(), (Journal{"off.enable", "off.start", "off.frame", "off.late"}));
}

// A component whose object was never active has not had OnCreate, and so it is not told about the
// quit either.
TEST_F(LifecycleTest, QuitReachesCreatedComponentsOnly) {
  class Quitter : public Component {
   public:
    int quits = 0;
    void OnQuit() override { ++quits; }
  };
  Quitter* live = world.CreateObject("live").AddComponent<Quitter>();
  Object& asleep = world.CreateObject("asleep");
  asleep.SetActive(false);
  Quitter* never_created = asleep.AddComponent<Quitter>();
  world.Quit();
  EXPECT_EQ(live->quits, 1);
  EXPECT_EQ(never_created->quits, 0);
}

TEST_F(LifecycleTest, PhaseOrderIsPriorityThenCreation) {
  Object& object = world.CreateObject("o");
  {
    // The two kinds are added in turn, so neither creation order alone nor grouping by object
    // could give the expected list.
    CreationBatch batch(world);
    object.AddComponent<Recorder>()->label = "late1";
    object.AddComponent<EarlyRecorder>()->label = "early1";
    object.AddComponent<Recorder>()->label = "late2";
    object.AddComponent<EarlyRecorder>()->label = "early2";
  }
  stepper.Step(1, 0.0);
  // Drops the creates, enables and starts; the second step then shows frame and late callbacks
  // only.
  Take();
  stepper.Step(1, 0.0);
  // Priority sorts within a phase and not across phases: late1 gets its frame before early1 gets
  // its late callback.
  EXPECT_EQ(Take(), (Journal{"early1.frame", "early2.frame", "late1.frame", "late2.frame",
                             "early1.late", "early2.late", "late1.late", "late2.late"}));
}

TEST_F(LifecycleTest, NoCallbackReachesWhatWasDestroyedOrDisabledEarlierInTheDispatch) {
  class Killer : public Component {
   public:
    Handle<Component> disable;
    Handle<Object> deactivate;
    Handle<Component> destroy;
    void OnFrame() override {
      disable->SetEnabled(false);
      deactivate->SetActive(false);
      GetWorld().Destroy(destroy.Get());
    }
  };
  // The killer is created last but has to act first, so that a, b and c are still waiting for
  // their frame when it switches them off.
  ComponentKinds::Register<Killer>("Killer").Priority(-100);
  Recorder* a = Add(world.CreateObject("a"), "a");
  Recorder* b = Add(world.CreateObject("b"), "b");
  Recorder* c = Add(world.CreateObject("c"), "c");
  Killer* killer = world.CreateObject("k").AddComponent<Killer>();
  killer->disable = a;
  killer->deactivate = b->GetObject().Handle();
  killer->destroy = c;
  // Drops the create and enable entries, so the expected list begins with the starts.
  Take();
  stepper.Step(1, 0.0);
  // Starts ran before the dispatch; after the killer's frame, none of the three hears anything
  // but its disable, and c's destroy lands at the end of the frame.
  EXPECT_EQ(Take(), (Journal{"a.start", "b.start", "c.start", "a.disable", "b.disable", "c.disable",
                             "c.destroy"}));
  Handle<Component> c_handle = killer->destroy;
  EXPECT_FALSE(c_handle) << "a destroyed component's handle reads empty after the frame";
}

// The kind knows from the type which phases it overrides, so the world can skip the rest.
// FrameOnly is never registered by name here, and Of still supplies its kind.
TEST_F(LifecycleTest, OnlyOverriddenPhasesAreDispatched) {
  const ComponentKind& kind = ComponentKinds::Of<FrameOnly>();
  EXPECT_TRUE(kind.Overrides(ComponentPhase::kFrame));
  EXPECT_FALSE(kind.Overrides(ComponentPhase::kStep));
  EXPECT_FALSE(kind.Overrides(ComponentPhase::kLateFrame));
  FrameOnly* f = world.CreateObject("f").AddComponent<FrameOnly>();
  stepper.Step(3, 0.02);
  EXPECT_EQ(f->frames, 3);
}

TEST_F(LifecycleTest, FrameRunsPhasesHooksAndRoutinesInOrder) {
  class Looper : public Recorder {
   public:
    void OnStart() override {
      // The base call keeps "start" in the journal; the routine then runs beside the ordinary
      // callbacks.
      Recorder::OnStart();
      StartRoutine(Loop());
    }
    Routine Loop() {
      for (;;) {
        // Waits before the first note, so starting the routine writes nothing by itself.
        co_await NextFrame{};
        Note("routine");
      }
    }
  };
  Looper* looper = world.CreateObject("o").AddComponent<Looper>();
  looper->label = "x";
  // The first entry spells out std::pair, which fixes the element type for the bare braces after
  // it.
  for (auto [phase, name] : {std::pair{Phase::kInput, "input"},
                             {Phase::kStep, "physics"},
                             {Phase::kFrame, "after-frame"},
                             {Phase::kLateFrame, "after-late"},
                             {Phase::kRender, "render"},
                             {Phase::kEndOfFrame, "end"}}) {
    // The name is copied into the closure as a string of its own. Each hook runs after the
    // component callbacks of its phase, as "physics" after "x.step" shows.
    world.AddPhaseHook(phase, [this, name = std::string(name)] { journal.push_back(name); });
  }
  stepper.Step(1, 0.0);
  Take();
  stepper.Step(1, 0.04);  // two fixed steps of 0.02
  // The step callback and its hook repeat together for each fixed step, while everything else
  // appears once. The routine resumes after the frame hook and before the late callbacks.
  EXPECT_EQ(Take(), (Journal{"input", "x.step", "physics", "x.step", "physics", "x.frame",
                             "after-frame", "x.routine", "x.late", "after-late", "render", "end"}));
  // Counts the two calls to Step, not the fixed steps inside them.
  EXPECT_EQ(world.Time().FrameCount(), 2);
}

TEST_F(LifecycleTest, RoutinesAreRefusedOnInactiveObjectsAndDieOnDisable) {
  class Waiter : public Component {
   public:
    int ticks = 0;
    Routine Count() {
      for (;;) {
        co_await NextFrame{};
        ++ticks;
      }
    }
    // The exception leaves the coroutine after its first wait. The world logs its text and the
    // step returns normally, so one failing routine does not end the frame.
    Routine Fail() {
      co_await NextFrame{};
      throw std::runtime_error("engine flame-out");
    }
  };
  Object& object = world.CreateObject("o");
  Waiter* waiter = object.AddComponent<Waiter>();
  waiter->StartRoutine(waiter->Count());
  stepper.Step(2, 0.0);
  EXPECT_EQ(waiter->ticks, 2);
  // Disabling ends the running routine: two more steps leave ticks at 2.
  waiter->SetEnabled(false);
  stepper.Step(2, 0.0);
  EXPECT_EQ(waiter->ticks, 2);

  LogCapture capture;
  waiter->SetEnabled(true);
  waiter->StartRoutine(waiter->Fail());
  stepper.Step(1, 0.0);
  EXPECT_TRUE(capture.Contains("failed: engine flame-out"));
  object.SetActive(false);
  // Refused with a false result and a log line, because the object is inactive although the
  // component itself is enabled.
  EXPECT_FALSE(waiter->StartRoutine(waiter->Count()));
  EXPECT_TRUE(capture.Contains("is not active; the routine was not started"));
}

}  // namespace
}  // namespace kestrel
