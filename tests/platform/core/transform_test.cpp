/*
 * Pins down how transforms behave in a parent tree: world poses composed from local ones, angles
 * read back, re-parenting, awkward input such as zero scales, and the stamps that tell a reader
 * whether something changed. Many tests build a short chain in the fixture's world, alter one link
 * and read another, because a change to a parent has to reach children whose values were already
 * read and cached. Results are compared within a tolerance, except where exact equality is the
 * point of the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

// An absolute tolerance, used for lengths and for degrees alike.
constexpr float kTolerance = 1e-3f;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// Angles read back in [0, 360): compare on the circle.
void ExpectAnglesNear(Vector3 actual, Vector3 expected, const char* what) {
  // Takes the shorter way round. Reading 350 where -10 is expected gives a difference of 360,
  // which fmod turns into 0; 359.9995 against 0 gives min(359.9995, 0.0005), which is within the
  // tolerance.
  auto circle = [](float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
  };
  EXPECT_LT(circle(actual.x, expected.x), kTolerance) << what << " x " << actual.x;
  EXPECT_LT(circle(actual.y, expected.y), kTolerance) << what << " y " << actual.y;
  EXPECT_LT(circle(actual.z, expected.z), kTolerance) << what << " z " << actual.z;
}

// All four parts have to be finite, because a NaN in one of them would spread into every direction
// computed from the rotation.
bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class TransformTest : public ::testing::Test {
 protected:
  World world;
};

TEST_F(TransformTest, WorldPoseComposesThroughTheParentChain) {
  Object& root = world.CreateObject("root");
  Object& mid = world.CreateObject("mid");
  Object& leaf = world.CreateObject("leaf");
  mid.SetParent(&root, false);
  leaf.SetParent(&mid, false);
  root.GetTransform().SetLocalPosition({10, 0, 0});
  root.GetTransform().SetLocalEulerAngles({0, 90, 0});
  mid.GetTransform().SetLocalPosition({0, 0, 5});
  mid.GetTransform().SetLocalScale({2, 2, 2});
  leaf.GetTransform().SetLocalPosition({0, 0, 1});

  // Yaw 90 turns +z to +x, so mid sits 5 along x; leaf a further 1 * 2 (scaled).
  ExpectNear(mid.GetTransform().Position(), {15, 0, 0}, "mid");
  ExpectNear(leaf.GetTransform().Position(), {17, 0, 0}, "leaf");
  ExpectNear(leaf.GetTransform().Forward(), {1, 0, 0}, "forward");
  ExpectNear(leaf.GetTransform().LossyScale(), {2, 2, 2}, "scale");

  // Moving the root afterwards reaches the cached leaf.
  root.GetTransform().SetLocalPosition({0, 0, 0});
  // With the root at the origin, what remains is 5 for mid and 1 * 2 for leaf, so 7. A stale cache
  // would still read 17.
  ExpectNear(leaf.GetTransform().Position(), {7, 0, 0}, "leaf after the root moved");

  // The point lies 3 along world z from the leaf. With yaw 90 and scale 2 that is -1.5 on the
  // leaf's own x axis, so rotation and scale both have to be undone, and then applied again.
  const Vector3 local = leaf.GetTransform().InverseTransformPoint({7, 0, 3});
  ExpectNear(leaf.GetTransform().TransformPoint(local), {7, 0, 3}, "point round trip");
}

// The world matrix is built only when asked for, the pose whenever it is read: whatever is read
// first, and whatever moves in between, a chain ends with the very same numbers as a fresh chain
// in the same place that is asked for its matrices alone.
TEST_F(TransformTest, WorldMatricesDoNotDependOnWhatWasReadBefore) {
  // Holds plain pointers to transforms whose objects the world owns, so a chain can be copied
  // freely while the world lives.
  struct Chain {
    Transform* root;
    Transform* mid;
    Transform* leaf;
  };
  auto make = [&](const char* name) {
    Object& root = world.CreateObject(name);
    Object& mid = world.CreateObject("mid");
    Object& leaf = world.CreateObject("leaf");
    mid.SetParent(&root, false);
    leaf.SetParent(&mid, false);
    root.GetTransform().SetLocalPose({3, -1, 7}, Quaternion::Euler({10, 20, 30}));
    mid.GetTransform().SetLocalPose({0, 2, 5}, Quaternion::Euler({-40, 5, 0}));
    // An uneven scale between rotated links makes an outdated value in any link show up as
    // different numbers further down the chain.
    mid.GetTransform().SetLocalScale({2, 1, 0.5f});
    leaf.GetTransform().SetLocalPose({1, 1, 1}, Quaternion::Euler({0, 0, 75}));
    return Chain{&root.GetTransform(), &mid.GetTransform(), &leaf.GetTransform()};
  };
  using Read = void (*)(const Chain&);
  // Lambdas without captures convert to plain function pointers, which is why each one is handed
  // the chain it acts on.
  const struct {
    const char* name;
    Read read;
  } kOrders[] = {
      {"leaf position only", [](const Chain& c) { c.leaf->Position(); }},
      {"mid position then leaf matrix",
       [](const Chain& c) {
         c.mid->Position();
         c.leaf->LocalToWorld();
       }},
      {"leaf inverse",
       [](const Chain& c) {
         c.leaf->InverseTransformPoint({1, 2, 3});
       }},
      {"every rotation, root first",
       [](const Chain& c) {
         c.root->Rotation();
         c.mid->Rotation();
         c.leaf->Rotation();
       }},
  };
  using Move = void (*)(const Chain&);
  const struct {
    const char* name;
    Move move;
  } kMoves[] = {
      {"root moved",
       [](const Chain& c) {
         c.root->SetLocalPosition({-5, 4, 2});
       }},
      {"mid turned",
       [](const Chain& c) {
         c.mid->Rotate({0, 33, 0});
       }},
      {"mid rescaled",
       [](const Chain& c) {
         c.mid->SetLocalScale({1, 3, 1});
       }},
      {"leaf placed in the world",
       [](const Chain& c) {
         c.leaf->SetPosition({9, 9, 9});
       }},
  };
  for (const auto& order : kOrders) {
    for (const auto& move : kMoves) {
      SCOPED_TRACE(std::string(order.name) + ", " + move.name);
      const Chain read = make("read");
      // The first read fills caches that the move then has to invalidate, and the second read
      // rebuilds them in this order's own sequence. The fresh chain gets the move alone.
      order.read(read);
      move.move(read);
      order.read(read);
      const Chain fresh = make("fresh");
      move.move(fresh);
      for (const auto& [a, b] : {std::pair{read.root, fresh.root}, std::pair{read.mid, fresh.mid},
                                 std::pair{read.leaf, fresh.leaf}}) {
        // Equality is exact on purpose: a tolerance would hide small differences that come from
        // the order of reading. For each link the matrices are asked for before the position.
        EXPECT_EQ(a->LocalToWorld(), b->LocalToWorld());
        EXPECT_EQ(a->WorldToLocal(), b->WorldToLocal());
        const Vector3 pa = a->Position();
        const Vector3 pb = b->Position();
        EXPECT_TRUE(pa.x == pb.x && pa.y == pb.y && pa.z == pb.z);
      }
    }
  }
}

TEST_F(TransformTest, EulerAnglesReadBackThroughParents) {
  struct Case {
    Vector3 parent;
    Vector3 child;
    Vector3 world;
  };
  // Yaws add through a chain; a 10 degree nose-up reads 350; roll survives a yawed parent.
  const Case cases[] = {
      {{0, 30, 0}, {0, 45, 0}, {0, 75, 0}},    {{0, 0, 0}, {-10, 0, 0}, {350, 0, 0}},
      {{0, 90, 0}, {-10, 0, 0}, {350, 90, 0}}, {{0, 200, 0}, {0, 0, 30}, {0, 200, 30}},
      {{20, 0, 0}, {15, 0, 0}, {35, 0, 0}},
  };
  for (const Case& c : cases) {
    Object& parent = world.CreateObject("p");
    Object& child = world.CreateObject("c");
    child.SetParent(&parent, false);
    parent.GetTransform().SetEulerAngles(c.parent);
    child.GetTransform().SetLocalEulerAngles(c.child);
    ExpectAnglesNear(child.GetTransform().EulerAngles(), c.world, "world euler");
    // Writing the angles read back leaves the pose as it was.
    const Vector3 read = child.GetTransform().EulerAngles();
    // The angles written are world angles, so the parent's rotation has to be taken out again. In
    // the first row, reading a yaw of 75 and writing it back under a parent at 30 must leave the
    // local yaw at 45.
    child.GetTransform().SetEulerAngles(read);
    ExpectAnglesNear(child.GetTransform().LocalEulerAngles(), c.child, "local after rewrite");
  }
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrSitsAtTheOrigin) {
  Object& parent = world.CreateObject("parent");
  parent.GetTransform().SetPose({5, 1, 0}, Quaternion::Euler(0, 90, 0));
  parent.GetTransform().SetLocalScale({2, 2, 2});
  Object& kept = world.CreateObject("kept");
  kept.GetTransform().SetPose({1, 2, 3}, Quaternion::Euler(0, 45, 0));
  // Keeping the world pose means the local values absorb the parent. The offset (-4, 1, 3) becomes
  // a local position of (-1.5, 0.5, -2), the local yaw becomes -45 and the local scale 0.5.
  kept.SetParent(&parent, true);
  ExpectNear(kept.GetTransform().Position(), {1, 2, 3}, "position kept");
  ExpectAnglesNear(kept.GetTransform().EulerAngles(), {0, 45, 0}, "rotation kept");
  ExpectNear(kept.GetTransform().LossyScale(), {1, 1, 1}, "scale kept");

  Object& zeroed = world.CreateObject("zeroed");
  zeroed.GetTransform().SetPose({9, 9, 9}, Quaternion::Euler(10, 0, 0));
  // Passing false gives up the old pose: the local position becomes zero instead of staying at 9,
  // 9, 9, so the object lands on its parent.
  zeroed.SetParent(&parent, false);
  ExpectNear(zeroed.GetTransform().Position(), {5, 1, 0}, "at the parent's origin");
  ExpectNear(zeroed.GetTransform().LocalPosition(), {0, 0, 0}, "zero local");

  kept.SetParent(nullptr, true);
  EXPECT_EQ(kept.Parent(), nullptr);
  // Detaching also has to take the object out of the parent's child list, which leaves only the
  // zeroed one.
  EXPECT_TRUE(parent.Children().size() == 1 && parent.Children()[0] == &zeroed);
  ExpectNear(kept.GetTransform().Position(), {1, 2, 3}, "detached in place");
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  Object& a = world.CreateObject("a");
  Object& b = world.CreateObject("b");
  b.SetParent(&a);
  LogCapture capture;
  // b already sits under a, so this would close a loop, and the next call asks for the shortest
  // loop there is. A walk up the parents would never end in either, so both are refused with a log
  // line and a stays without a parent.
  a.SetParent(&b);
  a.SetParent(&a);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(capture.Count("which is inside it"), 2u);
}

TEST_F(TransformTest, ZeroScaleParentsGiveFinitePoses) {
  Object& flat = world.CreateObject("flat");
  flat.GetTransform().SetLocalScale({1, 0, 1});
  Object& child = world.CreateObject("child");
  child.SetParent(&flat, false);
  // Undoing the parent's y scale would divide 4 by 0. The local y has to become 0 instead, which
  // turns the world position (3, 4, 5) into (3, 0, 5).
  child.GetTransform().SetPosition({3, 4, 5});
  const Vector3 local = child.GetTransform().LocalPosition();
  EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
  ExpectNear(local, {3, 0, 5}, "the flattened axis reads 0");
  Object& other = world.CreateObject("other");
  other.GetTransform().SetPosition({1, 1, 1});
  other.SetParent(&flat, true);
  // Keeping a world scale of 1 under a scale of 0 would need 1 / 0. No exact value is demanded
  // here, only a finite one.
  EXPECT_TRUE(std::isfinite(other.GetTransform().LocalScale().y));
}

TEST_F(TransformTest, MovesAndTurns) {
  Object& o = world.CreateObject("o");
  Transform& t = o.GetTransform();
  t.SetEulerAngles({0, 90, 0});
  // Without a space argument the move follows the object's own axes: at yaw 90 its +z is world +x,
  // so it ends at x = 2.
  t.Translate({0, 0, 2});
  ExpectNear(t.Position(), {2, 0, 0}, "own-axis translate");
  t.Translate({0, 0, 2}, Space::kWorld);
  ExpectNear(t.Position(), {2, 0, 2}, "world translate");

  t.SetPose({1, 0, 0}, Quaternion::Identity());
  // Both position and rotation change: the position swings from +x to -z around the origin, while
  // forward turns from +z to +x.
  t.RotateAround({0, 0, 0}, Vector3::Up(), 90);
  ExpectNear(t.Position(), {0, 0, -1}, "rotate about the origin");
  ExpectNear(t.Forward(), {1, 0, 0}, "turned with it");

  ExpectNear(t.TransformDirection({0, 0, 1}), t.Forward(), "direction");
  // Right is the object's own +x axis expressed in the world, so converting it back must give (1,
  // 0, 0) whatever the rotation.
  ExpectNear(t.InverseTransformDirection(t.Right()), {1, 0, 0}, "inverse direction");
}

TEST_F(TransformTest, LookAtNeverGoesNaN) {
  Object& o = world.CreateObject("o");
  Transform& t = o.GetTransform();
  t.SetPosition({0, 0, 0});
  t.LookAt({0, 0, 10});
  ExpectNear(t.Forward(), {0, 0, 1}, "ahead");
  // The first two targets lie along the up axis, where a cross product with up is zero, and the
  // last is the object's own position, where there is no direction at all. Normalising either
  // would divide by zero.
  for (Vector3 target : {Vector3{0, 10, 0}, Vector3{0, -10, 0}, Vector3{0, 0, 0}}) {
    t.LookAt(target);
    EXPECT_TRUE(IsFinite(t.Rotation()));
  }
  t.LookAt({0, 10, 0});
  ExpectNear(t.Forward(), {0, 1, 0}, "straight up");
}

TEST_F(TransformTest, ChildrenByNameAndLayersDownTheTree) {
  Object& plane = world.CreateObject("Plane");
  Object& wing = world.CreateObject("Wing");
  Object& gun = world.CreateObject("Gun");
  wing.SetParent(&plane);
  gun.SetParent(&wing);
  EXPECT_EQ(plane.FindChild("Wing"), &wing);
  EXPECT_EQ(plane.FindChild("Wing/Gun"), &gun);
  EXPECT_EQ(plane.FindChild("Gun"), nullptr) << "direct children only without a path";
  // The gun is a grandchild of the plane, so reading 9 from it shows that the layer goes past the
  // direct children.
  plane.SetLayerRecursive(9);
  EXPECT_EQ(gun.Layer(), 9);
  LogCapture capture;
  // 32 is the first value past the end of the range. The call is refused with a log line and the
  // earlier layer 9 stays.
  gun.SetLayer(32);
  EXPECT_EQ(gun.Layer(), 9);
  EXPECT_TRUE(capture.Contains("outside 0-31"));
  EXPECT_EQ(Layers::Index("Default"), 0);
  // An unknown name gives -1 and not 0, because 0 is a real layer.
  EXPECT_EQ(Layers::Index("NoSuchLayer"), -1);
}

// What reads the local stamp (the physics, to tell a collider still sits where it did on its
// body) relies on it moving on with every change of the local chain and with nothing else.
// Something set to the scale it has every frame must not make every cached scale read again.
TEST_F(TransformTest, TheScaleEpochMovesOnOnlyWhenAScaleChanges) {
  // The rows require a comparison by bits and not by ==. With ==, 0.0 and -0.0 would count as the
  // same scale, and a NaN would count as changed each time it was set.
  const struct {
    const char* name;
    Vector3 from;
    Vector3 to;
    bool moves_on;
  } kCases[] = {
      {"the same scale", {1, 1, 0.5f}, {1, 1, 0.5f}, false},
      {"one axis", {1, 1, 0.5f}, {1, 1, 0.6f}, true},
      {"a zero's sign", {1, 0.0f, 1}, {1, -0.0f, 1}, true},
      {"the same bits of not a number", {1, NAN, 1}, {1, NAN, 1}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Object& parent = world.CreateObject("parent");
    Object& child = world.CreateObject("child");
    child.SetParent(&parent, false);
    parent.GetTransform().SetLocalScale(c.from);
    // This read also fills the child's cached scale, so the read after the change shows whether
    // the cache was renewed. The sign bit is compared because == cannot tell 0.0 from -0.0.
    EXPECT_EQ(std::signbit(child.GetTransform().LossyScale().y), std::signbit(c.from.y));
    // The epoch is one value shared by all transforms, so it is taken right before the change,
    // after the setup that may itself have moved it.
    const std::uint64_t before = Transform::ScaleEpoch();
    parent.GetTransform().SetLocalScale(c.to);
    EXPECT_EQ(Transform::ScaleEpoch() != before, c.moves_on);
    const Vector3 lossy = child.GetTransform().LossyScale();
    EXPECT_EQ(std::signbit(lossy.y), std::signbit(c.to.y));
    // Only z is compared by value, since y can be NaN, which equals nothing, itself included.
    EXPECT_EQ(lossy.z, c.to.z);
  }
}

TEST_F(TransformTest, TheLocalStampMovesOnWithLocalChangesAndTheParentOnly) {
  // Each change receives all three objects, so a row can alter the part, its present parent or a
  // possible new parent without capturing anything.
  struct Case {
    const char* name;
    void (*change)(Object& root, Object& part, Object& other);
    bool moves_on;
  };
  const Case cases[] = {
      {"local position",
       [](Object&, Object& p, Object&) {
         p.GetTransform().SetLocalPosition({1, 2, 3});
       },
       true},
      {"local rotation",
       [](Object&, Object& p, Object&) {
         p.GetTransform().SetLocalEulerAngles({0, 30, 0});
       },
       true},
      {"local scale",
       [](Object&, Object& p, Object&) {
         p.GetTransform().SetLocalScale({2, 2, 2});
       },
       true},
      {"world pose",
       [](Object&, Object& p, Object&) {
         // A world position is reached by changing the local one, so this counts as a local
         // change.
         p.GetTransform().SetPosition({5, 0, 0});
       },
       true},
      {"new parent", [](Object&, Object& p, Object& o) { p.SetParent(&o, true); }, true},
      {"parent moved",
       [](Object& r, Object&, Object&) {
         // The part moves in the world here while its pose relative to the parent stays the same,
         // so its stamp must hold still.
         r.GetTransform().SetPosition({0, 9, 0});
       },
       false},
      {"parent turned",
       [](Object& r, Object&, Object&) {
         r.GetTransform().SetEulerAngles({10, 0, 0});
       },
       false},
      {"pose read",
       [](Object&, Object& p, Object&) {
         EXPECT_TRUE(std::isfinite(p.GetTransform().Position().x));
       },
       false},
      {"the same local scale again",
       [](Object&, Object& p, Object&) {
         p.GetTransform().SetLocalScale(p.GetTransform().LocalScale());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& root = world.CreateObject("root");
    Object& part = world.CreateObject("part");
    Object& other = world.CreateObject("other");
    part.SetParent(&root, false);
    // Taken after the part has been given its parent, because setting a parent moves the stamp
    // too.
    const std::uint64_t before = part.GetTransform().LocalStamp();
    c.change(root, part, other);
    // Only a difference is tested, not its size, so one change may advance the stamp by more than
    // one.
    EXPECT_EQ(part.GetTransform().LocalStamp() != before, c.moves_on);
  }
}

}  // namespace
}  // namespace kestrel
