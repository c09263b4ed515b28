// A target's marker and 3D arrow: taken at its start, told of team mates and names during play,
// and gone with the target however it leaves.

#include <string>
#include <vector>

#include "aircraft/vehicle.h"
#include "enemies/arrow_point_to_target.h"
#include "enemies/pool_stock.h"
#include "enemy_test_support.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"

namespace kestrel::game::testing {
namespace {

using Type = Enemy::EnemyType;

class FakeMarker : public EnemyMarker {
 public:
  // Counted rather than kept as a flag, so a request that is applied twice can be told from one
  // applied once.
  void SetTeamMate() override { ++team_mate; }
  bool TeamMate() const override { return team_mate > 0; }
  bool Placed() const override { return false; }
  Vector2 LocalPosition() const override { return {}; }
  void TargetLock() override {}
  void TargetFree() override {}
  void SetNameAndCountry(const std::string& nick, const std::string& country) override {
    names.push_back(nick + "/" + country);
  }
  int team_mate = 0;
  std::vector<std::string> names;
};

// Makes each marker on an object of its own, as the flight screen does.
class FakeMarkers : public EnemyMarkers {
 public:
  Handle<EnemyMarker> AddMarker(Enemy& enemy) override {
    Object& object = GetWorld().CreateObject("Marker_" + enemy.GetObject().Name());
    FakeMarker* marker = object.AddComponent<FakeMarker>();
    made.push_back(Handle<FakeMarker>(marker));
    return Handle<EnemyMarker>(marker);
  }
  // Handles rather than pointers, because markers are destroyed along with their targets.
  std::vector<Handle<FakeMarker>> made;
};

class EnemyScreenTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    // The fakes' kinds are registered before either of them is added to an object.
    ComponentKinds::Register<FakeMarker>("FakeMarker");
    ComponentKinds::Register<FakeMarkers>("FakeMarkers");
    Object& screen = world_.CreateObject("FlightScreen");
    markers_ = screen.AddComponent<FakeMarkers>();
    // A target asks for its marker when it starts, so this must be in place before a test makes
    // one.
    gameplay_->markers = Handle<EnemyMarkers>(markers_);

    // The arrow template, stocked into its pool the way the gameplay scene declares it.
    Object& arrow = world_.CreateDormantObject(ArrowPointToTarget::kTemplate);
    arrow_template_ = &arrow;
    arrow.AddComponent<ArrowPointToTarget>();
    MeshRenderer* renderer = arrow.AddComponent<MeshRenderer>();
    renderer->mesh = MeshToolkit::Cube();
    // The template gets a real material so that a test can tell a recoloured copy from the shared
    // one.
    renderer->SetMaterial(std::make_shared<Material>(nullptr));
    Object& stock = world_.CreateObject("Arrows");
    PoolStock* pool = stock.AddComponent<PoolStock>();
    pool->pool = ArrowPointToTarget::kPool;
    // The second entry is an empty handle, so stocking the pool has to cope with a template that
    // is not there.
    pool->templates = {arrow.Handle(), ObjectHandle()};
    // Called by hand once the pool name and templates are set, so the arrow template is in the
    // pool before a test makes its first target.
    pool->OnCreate();

    // The player's plane with its arrow pivot.
    Object* player = gameplay_->player.Get();
    Object& pivot = world_.CreateObject("Arrows pivot");
    pivot.SetParent(player, false);
    pivot.GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    player->AddComponent<Vehicle>()->pivot_3darrows = pivot.Handle();
    pivot_ = pivot.Handle();
  }

  Pool& Arrows() { return world_.GetPools().Get(ArrowPointToTarget::kPool); }

  FakeMarkers* markers_ = nullptr;
  Object* arrow_template_ = nullptr;
  ObjectHandle pivot_;
};

TEST_F(EnemyScreenTest, AStartedTargetHasAMarkerAndAnArrowFromThePoolHungOnThePlanesPivot) {
  Enemy& enemy = MakeTarget(Type::Static);
  ASSERT_EQ(markers_->made.size(), 1u);
  EXPECT_EQ(enemy.enemy_crosshair.Get(), markers_->made[0].Get());
  ArrowPointToTarget* arrow = enemy.arrow3D.Get();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(Arrows().IsSpawned(&arrow->GetObject()));
  EXPECT_EQ(arrow->target.Get(), &enemy.GetObject());
  // The arrow's player field holds the pivot object, not the plane that carries it.
  EXPECT_EQ(arrow->player.Get(), pivot_.Get());
  // The pool's root is the object that holds the stock component.
  EXPECT_EQ(Arrows().Root()->Name(), "Arrows");
}

TEST_F(EnemyScreenTest, TheMarkerAndArrowLeaveWithTheTargetHoweverItGoes) {
  struct Case {
    const char* how;
    Type type;
    // A plain function pointer is enough because the lambdas capture nothing; the world and the
    // target are handed in instead.
    void (*leave)(World&, Enemy&);
  };
  const Case cases[] = {
      {"killed", Type::Static, [](World&, Enemy& e) { e.Hit(500.0f, -1); }},
      {"sunk", Type::SeaMoving,
       [](World&, Enemy& e) {
         // Any live object will do as the hull, so the target names its own. The object then
         // outlives the kill, and the marker and arrow must go even though nothing destroys the
         // object they belong to.
         e.crashObject = e.GetObject().Handle();
         e.Hit(500.0f, -1);
       }},
      {"left silently", Type::Flying, [](World&, Enemy& e) { e.DestroySilent(); }},
      {"removed with its scene", Type::GroundMoving,
       [](World& w, Enemy& e) { w.Destroy(&e.GetObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Enemy& enemy = MakeTarget(c.type, 10.0f);
    const ObjectHandle marker = enemy.enemy_crosshair->GetObject().Handle();
    // The marker is destroyed, so it is watched through a handle. The arrow only goes back to its
    // pool, so a plain pointer to its object stays valid.
    Object* arrow = &enemy.arrow3D->GetObject();
    // After this call and the step, enemy may be dangling, so the checks use only what was saved
    // above.
    c.leave(world_, enemy);
    stepper_.Step();
    EXPECT_FALSE(marker);
    EXPECT_FALSE(Arrows().IsSpawned(arrow));
    EXPECT_FALSE(arrow->ActiveSelf());
    // A waiting arrow must not keep its old target, or it could point at it when it is next handed
    // out.
    EXPECT_EQ(arrow->GetComponent<ArrowPointToTarget>()->target.Get(), nullptr);
  }
  // Arrows come back to the pool and are handed out again rather than made anew.
  const size_t waiting = Arrows().WaitingCount();
  MakeTarget(Type::Static);
  // One fewer waiting means an old arrow was reused; a newly made one would leave the count as it
  // was.
  EXPECT_EQ(Arrows().WaitingCount(), waiting - 1);
}

TEST_F(EnemyScreenTest, TeamMateAndNameRequestsReachTheMarkerInTheNextFrameOfPlay) {
  Enemy& enemy = MakeTarget(Type::Flying);
  FakeMarker* marker = markers_->made[0].Get();
  // Both requests are made while play is stopped, so they have to be kept until a frame of play
  // can apply them.
  PlayState::global_go = false;
  enemy.SetTeamMate();
  enemy.SetNameAndCountry("Hawk", "de");
  stepper_.Step();
  EXPECT_EQ(marker->team_mate, 0);
  EXPECT_TRUE(marker->names.empty());

  PlayState::global_go = true;
  stepper_.Step();
  // The second step shows that a request is used up: if its flag stayed set, the marker would be
  // told again and team_mate would be 2.
  stepper_.Step();
  EXPECT_EQ(marker->team_mate, 1);
  EXPECT_EQ(marker->names, std::vector<std::string>{"Hawk/de"});
  EXPECT_FALSE(enemy.setTeamMate);
  EXPECT_FALSE(enemy.setNameAndCountry);
  // The team mate's arrow is blue and glows, on a material of its own.
  const Material* paint = enemy.arrow3D->GetObject().GetComponent<MeshRenderer>()->SharedMaterial();
  EXPECT_TRUE(paint->IsKeywordEnabled("_EMISSION"));
  const Material* shared = arrow_template_->GetComponent<MeshRenderer>()->SharedMaterial();
  // Painting the shared material instead would turn the template, and the arrows that use its
  // material, into team mates' arrows.
  EXPECT_NE(paint, shared);
  EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));
}

TEST_F(EnemyScreenTest, WithoutAFlightScreenATargetStillLivesAndDies) {
  // Cleared before the target is made, so it starts with no marker, and its death must then manage
  // with an empty handle.
  gameplay_->markers = Handle<EnemyMarkers>();
  Enemy& enemy = MakeTarget(Type::Static, 10.0f);
  EXPECT_FALSE(enemy.enemy_crosshair);
  enemy.SetTeamMate();
  stepper_.Step();
  EXPECT_TRUE(enemy.setTeamMate);  // waits for a marker and arrow to apply to
  enemy.Hit(50.0f, -1);
  stepper_.Step();
  EXPECT_EQ(gameplay_->eliminated, 1);
}

}  // namespace
}  // namespace kestrel::game::testing
