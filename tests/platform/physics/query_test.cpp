/*
 * Small scenes of boxes, spheres, hulls, terrain and meshes are built through the fixture, and
 * rays, sphere casts and overlaps against them are compared with answers worked out from the
 * geometry. A test makes an object, attaches a collider and perhaps a body, asks the shared
 * physics world, then reads the RaycastHit or collider list that comes back. Queries pick up
 * collider edits by themselves, except inside an open QueryBatch, where the state of its first
 * query stands. Moves of an object's transform are followed by a frame or a step before the query
 * that must see them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/terrain_collider.h"

namespace kestrel {
namespace {

using testing::IsEmpty;
using testing::UnorderedElementsAre;

using QueryTest = PhysicsFixture;

// Tolerance of a millimetre for hits on flat faces, whose position is known exactly; casts of
// spheres and rays at round shapes use wider ones.
constexpr float kMeters = 1e-3f;

// The direction has length 3 on purpose: distance must come back in metres, not in multiples of
// the direction. The box spans z 9 to 11, so the answer is 9; an unnormalised ray would say 3. The
// normal faces back towards the ray, hence -1.
TEST_F(QueryTest, RayReportsPointNormalDistanceColliderAndBody) {
  Object& crate = Make("crate", Vector3(0.0f, 0.0f, 10.0f));
  RigidBody& body = AddBody(crate);
  Collider& box = AddBox(crate, Vector3(2.0f, 2.0f, 2.0f));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vector3::Zero(), Vector3(0.0f, 0.0f, 3.0f), hit, 100.0f, kAllLayers,
                              TriggerPolicy::kIgnore));
  EXPECT_NEAR(hit.distance, 9.0f, kMeters);
  EXPECT_NEAR(hit.point.z, 9.0f, kMeters);
  EXPECT_NEAR(hit.normal.z, -1.0f, kMeters);
  EXPECT_EQ(hit.collider, &box);
  EXPECT_EQ(hit.body, &body);
  EXPECT_EQ(hit.GetObject(), &crate);

  // The limit stops 0.1 short of the face at 9, so the box is out of reach. The next call shows
  // that an unlimited distance is a valid argument.
  EXPECT_FALSE(physics.Raycast(Vector3::Zero(), Vector3(0.0f, 0.0f, 1.0f), hit, 8.9f, kAllLayers,
                               TriggerPolicy::kIgnore));
  EXPECT_TRUE(physics.Raycast(Vector3::Zero(), Vector3(0.0f, 0.0f, 1.0f), hit, kUnlimitedDistance,
                              kAllLayers, TriggerPolicy::kIgnore));
  // A ray without a direction and a ray whose length is not a number are both refused as misses
  // instead of being passed on to the solver.
  EXPECT_FALSE(physics.Raycast(Vector3::Zero(), Vector3::Zero(), hit, 100.0f, kAllLayers,
                               TriggerPolicy::kIgnore));
  EXPECT_FALSE(physics.Raycast(Vector3::Zero(), Vector3(0.0f, 0.0f, 1.0f), hit, std::nanf(""),
                               kAllLayers, TriggerPolicy::kIgnore));
  // The same hit was filled by the unlimited ray above, so a null collider here proves that a
  // failed query clears the old result. Callers may therefore test the hit without keeping the
  // return value.
  EXPECT_EQ(hit.collider, nullptr);
}

// The expected top is half of each shape's height, because the shapes are centred on their object
// at y = 0. The box is 2 tall and gives 1, the sphere of radius 0.5 gives 0.5.
TEST_F(QueryTest, EveryShapeAnswersARayFromAbove) {
  struct Case {
    const char* name;
    float top;
  };
  const Case cases[] = {{"box", 1.0f}, {"sphere", 0.5f}, {"capsule", 1.5f}, {"hull", 0.5f}};
  float x = 0.0f;
  for (const Case& test : cases) {
    Object& object = Make(test.name, Vector3(x, 0.0f, 0.0f));
    const std::string name = test.name;
    if (name == "box") {
      AddBox(object, Vector3(1.0f, 2.0f, 1.0f));
    } else if (name == "sphere") {
      AddSphere(object, 0.5f);
    } else if (name == "capsule") {
      auto* capsule = object.AddComponent<CapsuleCollider>();
      // The height counts the round ends: 3 in all puts the top at 1.5. Were it the straight part
      // alone, the caps would lift the top to 2.
      capsule->radius = 0.5f;
      capsule->height = 3.0f;
    } else {
      auto* hull = object.AddComponent<MeshCollider>();
      hull->convex = true;
      std::vector<Vector3> corners;
      // The three low bits of i choose the sign on x, y and z, which yields the eight corners of a
      // unit cube; i = 5 gives (0.5, -0.5, 0.5).
      for (int i = 0; i < 8; ++i) {
        corners.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
      }
      // A convex hull needs only its points, so the index list stays empty.
      hull->SetMesh(corners, {});
    }
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Vector3(x, 10.0f, 0.0f), Vector3::Down(), hit, 20.0f, kAllLayers,
                                TriggerPolicy::kIgnore))
        << test.name;
    EXPECT_NEAR(hit.point.y, test.top, 0.02f) << test.name;
    EXPECT_EQ(hit.GetObject(), &object);
    // Ten metres between the shapes keep the earlier ones, which stay in the world, out of the
    // next ray's way.
    x += 10.0f;
  }
}

// The trigger volume fills y 4.5 to 5.5 and the solid floor y -0.5 to 0.5, so a ray from y = 20
// meets the volume first whenever triggers count. Mask and policy are separate filters, and a
// collider must pass both to be reported.
TEST_F(QueryTest, LayerMaskAndTriggerPolicyChooseWhatIsSeen) {
  constexpr int kGround = 10;
  constexpr int kBorder = 3;
  Object& border = Make("border", Vector3(0.0f, 5.0f, 0.0f), kBorder);
  Collider& volume = AddBox(border, Vector3(10.0f, 1.0f, 10.0f), /*trigger=*/true);
  Object& ground = Make("ground", Vector3::Zero(), kGround);
  Collider& floor = AddBox(ground, Vector3(10.0f, 1.0f, 10.0f));
  const Vector3 above(0.0f, 20.0f, 0.0f);
  RaycastHit hit;

  ASSERT_TRUE(
      physics.Raycast(above, Vector3::Down(), hit, 50.0f, kAllLayers, TriggerPolicy::kIgnore));
  EXPECT_EQ(hit.collider, &floor) << "sight and ground rays pass through trigger volumes";
  ASSERT_TRUE(
      physics.Raycast(above, Vector3::Down(), hit, 50.0f, kAllLayers, TriggerPolicy::kInclude));
  EXPECT_EQ(hit.collider, &volume);
  // Leaving out the ground layer removes the floor, and the policy removes the volume, so nothing
  // remains to be hit.
  EXPECT_FALSE(physics.Raycast(above, Vector3::Down(), hit, 50.0f, ~LayerBit(kGround),
                               TriggerPolicy::kIgnore));
  // Triggers are included here, yet the volume is skipped because its layer is not in the mask.
  ASSERT_TRUE(physics.Linecast(above, Vector3(0.0f, -20.0f, 0.0f), hit, LayerBit(kGround),
                               TriggerPolicy::kInclude));
  EXPECT_EQ(hit.collider, &floor);
  // The segment ends at y = 6, above the volume's top at 5.5 and far above the floor, so a
  // linecast must not look past its end point.
  EXPECT_FALSE(
      physics.Linecast(above, Vector3(0.0f, 6.0f, 0.0f), hit, kAllLayers, TriggerPolicy::kIgnore));

  // The sphere reaches from y = 0 to y = 6 and so touches the floor's top at 0.5 and the volume's
  // underside at 4.5. The order of the list is left open, which is why the matcher ignores it.
  EXPECT_THAT(
      physics.OverlapSphere(Vector3(0.0f, 3.0f, 0.0f), 3.0f, kAllLayers, TriggerPolicy::kInclude),
      UnorderedElementsAre(&volume, &floor));
  EXPECT_THAT(
      physics.OverlapSphere(Vector3(0.0f, 3.0f, 0.0f), 3.0f, kAllLayers, TriggerPolicy::kIgnore),
      UnorderedElementsAre(&floor));
  EXPECT_THAT(physics.OverlapSphere(Vector3(0.0f, 3.0f, 0.0f), 3.0f, LayerBit(kBorder),
                                    TriggerPolicy::kInclude),
              UnorderedElementsAre(&volume));
  EXPECT_THAT(
      physics.OverlapSphere(Vector3(0.0f, 30.0f, 0.0f), 3.0f, kAllLayers, TriggerPolicy::kInclude),
      IsEmpty());
}

// Overlaps report colliders, not bodies: three boxes under one body give three entries, and none
// appears twice even though the large sphere swallows them together.
TEST_F(QueryTest, OverlapListsEachColliderOfABodyOnce) {
  Object& plane = Make("plane", Vector3::Zero());
  AddBody(plane);
  std::vector<Collider*> parts;
  for (float x : {-1.0f, 0.0f, 1.0f}) {
    Object& part = world.CreateObject("part");
    part.SetParent(&plane, false);
    part.GetTransform().SetLocalPosition(Vector3(x, 0.0f, 0.0f));
    // A width of 0.9 at a spacing of 1 leaves gaps of 0.1, so a small sphere can touch one part
    // without its neighbour.
    parts.push_back(&AddBox(part, Vector3(0.9f, 0.5f, 0.5f)));
  }
  Steps(1);
  const auto found =
      physics.OverlapSphere(Vector3::Zero(), 5.0f, kAllLayers, TriggerPolicy::kInclude);
  EXPECT_THAT(found, UnorderedElementsAre(parts[0], parts[1], parts[2]));
  // This sphere covers x 1.3 to 1.9. The third part ends at 1.45 and is touched, the second ends
  // at 0.45 and is not, so belonging to the same body does not bring a part into the list.
  EXPECT_THAT(
      physics.OverlapSphere(Vector3(1.6f, 0.0f, 0.0f), 0.3f, kAllLayers, TriggerPolicy::kInclude),
      UnorderedElementsAre(parts[2]));
}

// The wall's face is at z = 5 and the sphere's radius is 1. The distance is the travel of the
// centre, 4, while the point is the place of contact, 5; the two differ by the radius.
TEST_F(QueryTest, SphereCastStopsWhereTheSphereFirstTouches) {
  Object& wall = Make("wall", Vector3(0.0f, 0.0f, 6.0f));
  Collider& box = AddBox(wall, Vector3(10.0f, 10.0f, 2.0f));
  RaycastHit hit;
  ASSERT_TRUE(physics.SphereCast(Vector3::Zero(), 1.0f, Vector3::Forward(), hit, 100.0f, kAllLayers,
                                 TriggerPolicy::kIgnore));
  EXPECT_EQ(hit.collider, &box);
  EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
  EXPECT_NEAR(hit.point.z, 5.0f, 0.02f);
  EXPECT_FALSE(physics.SphereCast(Vector3::Zero(), 1.0f, Vector3::Back(), hit, 100.0f, kAllLayers,
                                  TriggerPolicy::kIgnore));
  // A negative radius is answered as a miss even though the wall lies straight ahead.
  EXPECT_FALSE(physics.SphereCast(Vector3::Zero(), -1.0f, Vector3::Forward(), hit, 100.0f,
                                  kAllLayers, TriggerPolicy::kIgnore));
}

// Heights of a grid sampled from h(x, z); rays straight down must land on the sampled surface.
TEST_F(QueryTest, ASphereSweepMeetsWhatItsBodyTouchesNotOnlyWhatItsCentreCrosses) {
  // Joined far to near; the near post stands beside the centre line, within the sphere's reach.
  Object& far = Make("far", Vector3(0.0f, 0.0f, 30.0f));
  // The far box spans z 29 to 31; seen from z = 50 its face is at 31.
  AddBox(far, Vector3(2.0f, 2.0f, 2.0f));
  Object& beside = Make("beside", Vector3(1.6f, 0.0f, 10.0f));
  AddBox(beside, Vector3(2.0f, 2.0f, 2.0f));
  Object& moving = Make("moving", Vector3(0.0f, 0.0f, 20.0f));
  AddBody(moving);
  AddSphere(moving, 1.0f);
  // One step runs after the body and its collider are added, before the first cast is made.
  Steps(1);
  struct Case {
    const char* name;
    float radius;
    Vector3 origin;
    const Object* hit;
    float distance;
  };
  // The thin sphere clears the post because 0.2 is less than 0.6, then meets the body's sphere at
  // 20 - 1 - 0.2 = 18.8. The backward one starts at 50 and stops at 31 + 0.5, having travelled
  // 18.5. A search that kept the first collider found, or tested only the centre line, would give
  // other answers.
  const Case cases[] = {
      // The post's near edge is 0.6 m beside the centre line: a sphere of radius 1 meets it
      // 0.8 m short of its face at z = 9.
      {"wide enough to touch the post beside", 1.0f, Vector3::Zero(), &beside, 8.2f},
      {"thin enough to pass it", 0.2f, Vector3::Zero(), &moving, 18.8f},
      {"from beyond the body, backward", 0.5f, Vector3(0.0f, 0.0f, 50.0f), &far, 18.5f},
  };
  for (const Case& c : cases) {
    // The start position decides the direction: the case that begins at z = 50 looks back, the
    // others look forward.
    const Vector3 direction = c.origin.z > 40.0f ? Vector3::Back() : Vector3::Forward();
    RaycastHit hit;
    const bool found = physics.SphereCast(c.origin, c.radius, direction, hit, 100.0f, kAllLayers,
                                          TriggerPolicy::kIgnore);
    EXPECT_EQ(found, c.hit != nullptr) << c.name;
    EXPECT_EQ(hit.GetObject(), c.hit) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 0.05f) << c.name;
  }
}

// Two terrains are tested: a plane, which can be checked between samples, and a bumpy one, which
// is checked only at its samples because the height in between depends on how a cell is split into
// triangles.
TEST_F(QueryTest, RaysLandOnTheHeightfield) {
  const int samples = 65;
  const float extent = 640.0f;
  // The samples include both edges, so 65 of them make 64 cells of 10 m. Dividing by 65 would
  // shift the columns more the farther they lie from the origin.
  const float spacing = extent / (samples - 1);
  auto planar = [](float x, float z) { return 3.0f + 0.05f * x - 0.02f * z; };
  auto bumpy = [](int column, int row) { return 10.0f * std::sin(column * 0.7f) + row * 0.3f; };

  for (bool is_planar : {true, false}) {
    SCOPED_TRACE(is_planar ? "planar" : "bumpy");
    // The planar land covers x -100 to 540 and the bumpy one starts at 2000, so the two never
    // share a ray. The origin's y is 0, which lets hit heights be compared with the samples
    // directly.
    const Vector3 origin(is_planar ? -100.0f : 2000.0f, 0.0f, 50.0f);
    Object& land = Make("land", origin);
    std::vector<float> heights;
    // Heights are stored row by row with the column running fastest, so a sample is found at row *
    // samples + column. Swapping the loops would mirror the land across its diagonal.
    for (int row = 0; row < samples; ++row) {
      for (int column = 0; column < samples; ++column) {
        heights.push_back(is_planar ? planar(column * spacing, row * spacing) : bumpy(column, row));
      }
    }
    auto* terrain = land.AddComponent<TerrainCollider>();
    terrain->size = Vector3(extent, 0.0f, extent);
    ASSERT_TRUE(terrain->SetHeights(samples, samples, heights));

    // Column and row 0 lie on the very border of the terrain, and 63 begins the last cell; these
    // are the places where an index slip shows first.
    for (int column : {0, 1, 17, 40, 63}) {
      for (int row : {0, 5, 33, 63}) {
        float x = column * spacing;
        float z = row * spacing;
        float expected = heights[row * samples + column];
        if (is_planar) {
          // Anywhere on a plane, not only at samples.
          x = std::min(x + 0.37f * spacing, extent - 0.5f);
          z = std::min(z + 0.61f * spacing, extent - 0.5f);
          expected = planar(x, z);
        }
        RaycastHit hit;
        // x and z count from the terrain's corner, so its origin is added to get the world
        // position of the ray.
        ASSERT_TRUE(physics.Raycast(origin + Vector3(x, 500.0f, z), Vector3::Down(), hit,
                                    kUnlimitedDistance, kAllLayers, TriggerPolicy::kIgnore))
            << column << "," << row;
        EXPECT_NEAR(hit.point.y, expected, 0.01f) << column << "," << row;
        EXPECT_EQ(hit.collider, terrain);
      }
    }
  }
  LogCapture capture;
  auto* broken = Make("broken", Vector3::Zero()).AddComponent<TerrainCollider>();
  // A grid of 3 by 3 needs nine heights and gets two. The call must return false and log the
  // refusal once.
  EXPECT_FALSE(broken->SetHeights(3, 3, {1.0f, 2.0f}));
  EXPECT_EQ(capture.Count("refused"), 1);
}

// The diagonal z = x / 2 splits the quad. The point (3, 0.5) lies below it, in the first triangle,
// and (1, 1.5) above it, in the second. Texture coordinates run from 0 to 1 along each side, so
// they equal x / 4 and z / 2: (0.75, 0.25) and (0.25, 0.75).
TEST_F(QueryTest, MeshHitsGiveTriangleAndTextureCoordinateAndFollowRebuilds) {
  Object& quad = Make("quad", Vector3(0.0f, 1.0f, 0.0f));
  auto* mesh = quad.AddComponent<MeshCollider>();
  mesh->SetMesh({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}}, {0, 2, 1, 0, 3, 2},
                {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vector3(3.0f, 5.0f, 0.5f), Vector3::Down(), hit, 10.0f, kAllLayers,
                              TriggerPolicy::kIgnore));
  EXPECT_NEAR(hit.point.y, 1.0f, kMeters);
  EXPECT_EQ(hit.triangle_index, 0);
  EXPECT_NEAR(hit.texture_coord.x, 0.75f, kMeters);
  EXPECT_NEAR(hit.texture_coord.y, 0.25f, kMeters);
  ASSERT_TRUE(physics.Raycast(Vector3(1.0f, 5.0f, 1.5f), Vector3::Down(), hit, 10.0f, kAllLayers,
                              TriggerPolicy::kIgnore));
  EXPECT_EQ(hit.triangle_index, 1);
  EXPECT_NEAR(hit.texture_coord.x, 0.25f, kMeters);
  EXPECT_NEAR(hit.texture_coord.y, 0.75f, kMeters);

  // Edited vertices: the collider keeps its own copy until told.
  mesh->vertices[0].y = mesh->vertices[1].y = mesh->vertices[2].y = mesh->vertices[3].y = 2.0f;
  // Writing to the vertex list alone does not reach the collider's copy; this call has the next
  // query use the new heights.
  mesh->MarkChanged();
  ASSERT_TRUE(physics.Raycast(Vector3(3.0f, 5.0f, 0.5f), Vector3::Down(), hit, 10.0f, kAllLayers,
                              TriggerPolicy::kIgnore));
  // Vertices are local: their height of 2 is added to the object's height of 1.
  EXPECT_NEAR(hit.point.y, 3.0f, kMeters);

  LogCapture capture;
  // The second triangle names vertex 7 where there are only three. It is dropped with one log line
  // while the good triangle goes on answering. No texture coordinates are given, so the hit must
  // report zero and not the value left from the ray before.
  mesh->SetMesh({{0, 0, 0}, {4, 0, 0}, {4, 0, 2}}, {0, 2, 1, 0, 7, 2});
  ASSERT_TRUE(physics.Raycast(Vector3(3.0f, 5.0f, 0.5f), Vector3::Down(), hit, 10.0f, kAllLayers,
                              TriggerPolicy::kIgnore));
  EXPECT_EQ(capture.Count("bad indices dropped"), 1);
  EXPECT_EQ(hit.texture_coord, Vector2());
}

// The wall first spans x 4 to 6 and the ray runs along x = 0, so it misses. Widened to 20, the
// wall spans -5 to 15 and stands in the way; whether the ray hits therefore tells whether the
// query has seen the edit.
TEST_F(QueryTest, ABatchBringsTheWorldUpToDateOnceAndTheNextQueryAfterItAgain) {
  Object& wall = Make("wall", Vector3(5.0f, 0.0f, 10.0f));
  BoxCollider& box = AddBox(wall, Vector3(2.0f, 2.0f, 2.0f));
  const Vector3 ahead = Vector3::Forward();
  RaycastHit hit;
  {
    // The batch lasts as long as this named object. The first query inside it brings the world up
    // to date, and later ones reuse that state.
    const PhysicsWorld::QueryBatch batch(&physics);
    EXPECT_FALSE(
        physics.Raycast(Vector3::Zero(), ahead, hit, 50.0f, kAllLayers, TriggerPolicy::kIgnore));
    {
      const PhysicsWorld::QueryBatch nested(&physics);
      // Edited after the batch's first query, so the change must stay unseen until the outer batch
      // closes.
      box.size = Vector3(20.0f, 2.0f, 2.0f);
      EXPECT_FALSE(
          physics.Raycast(Vector3::Zero(), ahead, hit, 50.0f, kAllLayers, TriggerPolicy::kIgnore))
          << "inside the batch the first query's world stands";
    }
    EXPECT_FALSE(
        physics.Raycast(Vector3::Zero(), ahead, hit, 50.0f, kAllLayers, TriggerPolicy::kIgnore))
        << "closing an inner batch does not end the outer one";
  }
  EXPECT_TRUE(
      physics.Raycast(Vector3::Zero(), ahead, hit, 50.0f, kAllLayers, TriggerPolicy::kIgnore))
      << "the first query after the batch sees the edit";
  EXPECT_EQ(hit.collider, &box);

  // A world-less batch (no physics) is harmless.
  const PhysicsWorld::QueryBatch none(nullptr);
}

// The boxes join in the order opposite to their distance, and one belongs to a moving body, so an
// answer that depended on the order of joining or on static before moving would come out wrong.
TEST_F(QueryTest, ARayKeepsTheNearestHitWhateverOrderTheCollidersJoinedIn) {
  // Joined far to near, the middle one moving with a body, the near one on a layer left out.
  Object& far = Make("far", Vector3(0.0f, 0.0f, 30.0f));
  AddBox(far, Vector3(2.0f, 2.0f, 2.0f));
  Object& middle = Make("middle", Vector3(0.0f, 0.0f, 20.0f));
  AddBody(middle);
  AddBox(middle, Vector3(2.0f, 2.0f, 2.0f));
  Object& near = Make("near", Vector3(0.0f, 0.0f, 10.0f), 3);
  AddBox(near, Vector3(2.0f, 2.0f, 2.0f));
  Object& side = Make("side", Vector3(10.0f, 0.0f, 0.0f));
  AddBox(side, Vector3(2.0f, 2.0f, 2.0f));
  Steps(1);
  struct Case {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    LayerMask mask;
    const Object* hit;
    float distance;
  };
  const LayerMask all_but_near = kAllLayers & ~LayerBit(3);
  // The slanted ray drops one metre for each metre forward. From (0, 10, 11) it reaches the middle
  // box's top, y = 1, at z = 20 after 9 m on each axis, hence 9 times the root of 2. The ray
  // between them runs at x = 5, clear of the boxes ending at 1 and of the side box beginning at 9.
  const Case cases[] = {
      {"forward, every layer", Vector3::Zero(), Vector3::Forward(), kAllLayers, &near, 9.0f},
      {"forward, near left out", Vector3::Zero(), Vector3::Forward(), all_but_near, &middle, 19.0f},
      {"backward from beyond", Vector3(0.0f, 0.0f, 50.0f), Vector3::Back(), kAllLayers, &far,
       19.0f},
      {"sideways along one axis", Vector3::Zero(), Vector3::Right(), kAllLayers, &side, 9.0f},
      {"slanted down onto the middle", Vector3(0.0f, 10.0f, 11.0f), Vector3(0.0f, -1.0f, 1.0f),
       kAllLayers, &middle, 9.0f * std::sqrt(2.0f)},
      {"between them", Vector3(5.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), kAllLayers, nullptr,
       0.0f},
      {"pointing away", Vector3::Zero(), Vector3::Left(), kAllLayers, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found =
        physics.Raycast(c.origin, c.direction, hit, 100.0f, c.mask, TriggerPolicy::kIgnore);
    EXPECT_EQ(found, c.hit != nullptr) << c.name;
    // On a miss the fresh hit must still name no object, which is what the null entries compare
    // with.
    EXPECT_EQ(hit.GetObject(), c.hit) << c.name;
    if (c.hit != nullptr) {
      EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.name;
    }
  }
}

TEST_F(QueryTest, RepeatedRaysFollowLayerTriggerAndMembershipChanges) {
  // The same ray again and again, as a pilot casts it every step, while the world changes under
  // it: each answer must be the world's as it is now.
  Object& post = Make("post", Vector3(0.0f, 0.0f, 10.0f), 5);
  BoxCollider& box = AddBox(post, Vector3(2.0f, 2.0f, 2.0f));
  Object& nearer = Make("nearer", Vector3(0.0f, 0.0f, 5.0f), 5);
  SphereCollider& ball = AddSphere(nearer, 1.0f);
  // Disabled before the first ray, so that the ball can join later, once rays have already been
  // answered without it. Its surface is at z = 4, ahead of the post's face at 9.
  ball.SetEnabled(false);
  const LayerMask mask = LayerBit(5);
  struct Step {
    const char* change;
    std::function<void()> apply;
    const Object* want;
  };
  // The steps build on one another and must stay in this order: a change that hides the post is
  // undone by the one after it. The destruction comes last because the references to the nearer
  // object and its ball are invalid afterwards.
  const Step steps[] = {
      {"as made", [] {}, &post},
      {"moved to a layer left out", [&] { post.SetLayer(6); }, nullptr},
      {"back on the layer", [&] { post.SetLayer(5); }, &post},
      {"made a trigger", [&] { box.is_trigger = true; }, nullptr},
      {"solid again", [&] { box.is_trigger = false; }, &post},
      {"disabled", [&] { box.SetEnabled(false); }, nullptr},
      {"enabled with a nearer one joining",
       [&] {
         box.SetEnabled(true);
         ball.SetEnabled(true);
       },
       &nearer},
      {"the nearer one destroyed",
       [&] {
         world.Destroy(&nearer);
         world.RunFrame(kDt);
       },
       &post},
  };
  for (const Step& step : steps) {
    step.apply();
    // The first ray follows the change directly and the next two repeat it with nothing altered,
    // so both a fresh answer and a reused one are checked.
    for (int again = 0; again < 3; ++again) {
      RaycastHit hit;
      physics.Raycast(Vector3::Zero(), Vector3::Forward(), hit, 50.0f, mask,
                      TriggerPolicy::kIgnore);
      EXPECT_EQ(hit.GetObject(), step.want) << step.change << ", ray " << again;
    }
  }
}

TEST_F(QueryTest, CollidersAddedOrMovedAreSeen) {
  RaycastHit hit;
  Object& post = Make("post", Vector3(0.0f, 0.0f, 5.0f));
  AddBox(post, Vector3::One());
  EXPECT_TRUE(physics.Raycast(Vector3::Zero(), Vector3::Forward(), hit, 10.0f, kAllLayers,
                              TriggerPolicy::kIgnore))
      << "a collider added at run time is seen at once";

  // Paused (no steps): script moves still reach queries once the frame has run.
  world.Time().SetTimeScale(0.0);
  Object& picker = Make("picker", Vector3(-30.0f, 0.0f, 0.0f));
  // Kinematic, so the script's pose writes are what move it.
  AddBody(picker).SetKinematic(true);
  AddSphere(picker, 0.5f);
  // This frame lets both objects enter the world at their old places; the moves below then test an
  // update and not a first insertion.
  world.RunFrame(kDt);
  post.GetTransform().SetPosition(Vector3(3.0f, 0.0f, 5.0f));
  picker.GetTransform().SetPosition(Vector3(-3.0f, 0.0f, 5.0f));
  world.RunFrame(kDt);
  // With time stopped no step carries the moves over, so these two rays rely on the frame alone.
  // One checks a collider without a body, the other a kinematic body.
  ASSERT_TRUE(physics.Raycast(Vector3(3.0f, 0.0f, 0.0f), Vector3::Forward(), hit, 10.0f, kAllLayers,
                              TriggerPolicy::kIgnore));
  EXPECT_EQ(hit.GetObject(), &post);
  ASSERT_TRUE(physics.Raycast(Vector3(-3.0f, 0.0f, 0.0f), Vector3::Forward(), hit, 10.0f,
                              kAllLayers, TriggerPolicy::kIgnore));
  EXPECT_EQ(hit.GetObject(), &picker);
  world.Time().SetTimeScale(1.0);

  // A child collider of a body follows its object when that moves under the body.
  Object& plane = Make("plane", Vector3(20.0f, 0.0f, 0.0f));
  AddBody(plane);
  Object& flap = world.CreateObject("flap");
  flap.SetParent(&plane, false);
  AddBox(flap, Vector3::One());
  Steps(1);
  // Only the child moves; the body's own pose is unchanged. The collider's offset within the body
  // has to be worked out again for the ray to find it.
  flap.GetTransform().SetLocalPosition(Vector3(0.0f, 5.0f, 0.0f));
  Steps(1);
  ASSERT_TRUE(physics.Raycast(Vector3(20.0f, 20.0f, 0.0f), Vector3::Down(), hit, 50.0f, kAllLayers,
                              TriggerPolicy::kIgnore));
  // The box is 1 tall and centred at y = 5, so its top is at 5.5. The object reported is the one
  // that carries the collider, not the parent that carries the body.
  EXPECT_NEAR(hit.point.y, 5.5f, 0.01f);
  EXPECT_EQ(hit.GetObject(), &flap);
}

}  // namespace
}  // namespace kestrel
