// A look for a person at the rounds from the shipped templates, kept as weapons/<name>.png: a
// missile loaded on a plane's pylons, a missile in flight with its flame and smoke, a burst of
// tracers seen from behind the gun, and a salvo of flares falling away from the plane. Each
// checks that what it shows was drawn where it should be.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/particle_system.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/camera_view.h"
#include "platform/render/image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "support/model_picture.h"
#include "support/offscreen_gl.h"
#include "support/plane_kinds.h"
#include "weapons/bullet.h"
#include "weapons/flare.h"
#include "weapons/missile.h"
#include "weapons/round_model.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::game {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const Color kSky{0.55f, 0.68f, 0.8f, 1.0f};

void ForEachObject(const Object& root, const std::function<void(const Object&)>& visit) {
  visit(root);
  for (const Object* child : root.Children()) {
    ForEachObject(*child, visit);
  }
}

Object* FindBelow(Object& root, const std::string& name) {
  Object* found = nullptr;
  ForEachObject(root, [&](const Object& object) {
    if (found == nullptr && object.Name() == name) {
      found = const_cast<Object*>(&object);
    }
  });
  return found;
}

// Pixels of the box of half-size `half` round (x, y) that glow: bright and warm, as a flame, a
// tracer or a burning flare is and neither the sky nor smoke nor paint is.
int Hot(const Image& image, int x, int y, int half) {
  int hot = 0;
  for (int py = y - half; py <= y + half; ++py) {
    for (int px = x - half; px <= x + half; ++px) {
      const Image::Pixel p = image.At(px, py);
      hot += p.r > 220 && p.g > 130 && p.r - p.b > 45;
    }
  }
  return hot;
}

// Pixels of the box of half-size `half` round (x, y) that differ clearly between two pictures.
int Changed(const Image& a, const Image& b, int x, int y, int half) {
  int changed = 0;
  for (int py = y - half; py <= y + half; ++py) {
    for (int px = x - half; px <= x + half; ++px) {
      const Image::Pixel p = a.At(px, py);
      const Image::Pixel q = b.At(px, py);
      changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
    }
  }
  return changed;
}

class RoundPictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { device_ = kestrel::testing::OpenOffscreenGl(160, 90); }
  static void TearDownTestSuite() { device_.reset(); }
  void SetUp() override {
    kestrel::testing::RegisterPlaneKinds();
    RegisterPhysicsComponents();
    RegisterWeaponKinds();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    world_.MakeCurrent();
    // The particles face the main camera as a frame ends; the pictures' views are set on it.
    camera_ = world_.CreateObject("Eye").AddComponent<Camera>();
    camera_->GetObject().SetTag("MainCamera");
  }
  void TearDown() override { Resources::Clear(); }

  const Object* Template(const std::string& path) {
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    held_.push_back(file);
    return file ? file->Root() : nullptr;
  }
  // A copy of `path` from the pool "Weapons", as play gets it.
  template <typename T>
  T* SpawnRound(const std::string& path, Vector3 at, const Quaternion& rotation) {
    const Object* root = Template(path);
    Object* copy =
        root != nullptr ? world_.GetPools().Get(Missile::kPool).Spawn(root, at, rotation) : nullptr;
    return copy != nullptr ? copy->GetComponent<T>() : nullptr;
  }
  Object* SpawnPlane(int number, Vector3 at, const Quaternion& rotation) {
    const Object* root = Template("Planes/plane" + std::to_string(number));
    return root != nullptr ? world_.Instantiate(root, at, rotation) : nullptr;
  }

  // The view the pictures are taken with, also set on the main camera.
  CameraView Look(Vector3 from, Vector3 at, float field_of_view) {
    CameraView view;
    view.position = from;
    view.rotation = Quaternion::LookRotation(at - from);
    view.field_of_view = field_of_view;
    view.near_clip = 0.1f;
    camera_->GetObject().GetTransform().SetPose(view.position, view.rotation);
    return view;
  }

  // Every shown renderer under `root`, each sub-mesh with its own material, as the main camera
  // at `view` sees it.
  static void Collect(const Object& root, const CameraView& view, std::vector<DrawItem>& items) {
    ForEachObject(root, [&](const Object& object) {
      if (!object.ActiveInHierarchy()) {
        return;
      }
      // As the end of a frame seen by this camera leaves them: particles face it, far rounds
      // grow to stay in sight of it.
      if (auto* particles = const_cast<Object&>(object).GetComponent<ParticleSystem>()) {
        particles->BuildQuads(view.rotation * Vector3::Right(), view.rotation * Vector3::Up());
      }
      if (auto* model = const_cast<Object&>(object).GetComponent<RoundModel>()) {
        model->OnLateFrame();
      }
      const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
      if (renderer == nullptr || !renderer->mesh || !renderer->Enabled()) {
        return;
      }
      for (int s = 0; s < std::max(1, renderer->mesh->SubmeshCount()); ++s) {
        DrawItem item;
        item.mesh = renderer->mesh.get();
        item.submesh = s;
        item.material = renderer->MaterialFor(s);
        item.object_to_world = object.GetTransform().LocalToWorld();
        item.world_bounds = renderer->WorldBounds();
        items.push_back(item);
      }
    });
  }
  static std::optional<Image> Picture(const CameraView& view, const std::vector<DrawItem>& items,
                                      const std::string& name) {
    return kestrel::testing::ModelPicture(*device_, view, items, kSky, 3000.0f, "weapons", name);
  }
  // Where a world point lands in the picture, in its pixels from the top-left.
  static Vector2 OnPicture(const CameraView& view, Vector3 world) {
    const Vector3 screen = CameraMath(view, kWidth, kHeight).WorldToScreenPoint(world);
    return {screen.x, static_cast<float>(kHeight) - screen.y};
  }

  static inline std::unique_ptr<GraphicsDevice> device_;
  World world_;
  PhysicsWorld physics_{world_};
  FrameStepper stepper_{world_};
  Camera* camera_ = nullptr;
  std::vector<std::shared_ptr<TemplateFile>> held_;
};

TEST_F(RoundPictureTest, MissilesLoadedOnAPlanesPylons) {
  if (!device_) {
    GTEST_SKIP() << "no offscreen GL device here";
  }
  Object* plane = SpawnPlane(5, Vector3::Zero(), Quaternion::Identity());
  ASSERT_NE(plane, nullptr);
  struct View {
    const char* name;
    Vector3 eye;
    Vector3 at;
    float field_of_view;
    int box;      // half-size of the box round each missile, pixels
    int changed;  // pixels there that the missile must change
  };
  const Vector3 chase{0.0f, 5.2f, -21.0f};
  const View views[] = {
      // Close under the left wing, from ahead.
      {"missiles_on_pylons", {-6.5f, -1.6f, 7.5f}, {-1.6f, -0.3f, 0.0f}, 40.0f, 40, 150},
      // As the player sees them in play, from the chase view.
      {"missiles_on_pylons_chase", chase,
       chase + Quaternion::Euler(9.0f, 0.0f, 0.0f) * Vector3::Forward(), 60.0f, 20, 20},
  };
  std::vector<std::optional<Image>> bare;
  for (const View& v : views) {
    const CameraView view = Look(v.eye, v.at, v.field_of_view);
    std::vector<DrawItem> items;
    Collect(*plane, view, items);
    bare.push_back(Picture(view, items, std::string(v.name) + "_bare"));
    ASSERT_TRUE(bare.back());
  }

  // As the gun-and-missile controller loads them: a copy at each mount, hung from it.
  std::vector<Missile*> loaded;
  for (const char* mount : {"missile_spawn_l", "missile_spawn_r"}) {
    Object* pylon = FindBelow(*plane, mount);
    ASSERT_NE(pylon, nullptr) << mount;
    const Transform& at = pylon->GetTransform();
    Missile* missile = SpawnRound<Missile>("Weapons/missile0", at.Position(), at.Rotation());
    ASSERT_NE(missile, nullptr);
    missile->GetObject().SetParent(pylon, true);
    loaded.push_back(missile);
  }
  for (size_t i = 0; i < std::size(views); ++i) {
    const View& v = views[i];
    SCOPED_TRACE(v.name);
    const CameraView view = Look(v.eye, v.at, v.field_of_view);
    std::vector<DrawItem> items;
    Collect(*plane, view, items);
    for (Missile* missile : loaded) {
      Collect(missile->GetObject(), view, items);
    }
    const std::optional<Image> with = Picture(view, items, v.name);
    ASSERT_TRUE(with);
    for (Missile* missile : loaded) {
      SCOPED_TRACE(missile->GetObject().Parent()->Name());
      const Vector2 at = OnPicture(view, missile->MissilePosition());
      EXPECT_GT(Changed(*bare[i], *with, static_cast<int>(at.x), static_cast<int>(at.y), v.box),
                v.changed);
    }
  }
  for (Missile* missile : loaded) {
    // A loaded missile is a clean model: no flame, no smoke.
    ASSERT_NE(missile->plume.Get(), nullptr);
    EXPECT_FALSE(missile->plume.Get()->ActiveInHierarchy());
    EXPECT_FALSE(missile->trailVFX.Get()->IsPlaying());
  }
}

TEST_F(RoundPictureTest, AMissileInFlightWithItsFlameAndSmoke) {
  if (!device_) {
    GTEST_SKIP() << "no offscreen GL device here";
  }
  // Launched level, climbing a little, and flown for a second.
  Missile* missile = SpawnRound<Missile>("Weapons/missile0", {0.0f, 800.0f, 0.0f},
                                         Quaternion::Euler(-8.0f, 20.0f, 0.0f));
  ASSERT_NE(missile, nullptr);
  MissileLaunch launch;
  launch.speed = 200.0f;
  launch.nothing_to_hit = true;
  launch.shot_by_enemy = false;
  launch.precision = 1.0f;
  missile->Initiate(launch);
  stepper_.Step(60);
  ASSERT_TRUE(missile->launched);

  const Transform& body = missile->GetObject().GetTransform();
  const Vector3 nose = body.Position() + body.Forward() * 1.6f;
  const Vector3 from =
      body.Position() + body.Right() * 5.5f + body.Up() * 1.2f + body.Forward() * 3.5f;
  const CameraView view = Look(from, body.Position() - body.Forward() * 3.0f, 50.0f);
  std::vector<DrawItem> items;
  Collect(missile->GetObject(), view, items);
  const std::optional<Image> image = Picture(view, items, "missile_in_flight");
  ASSERT_TRUE(image);

  const Vector2 at_nose = OnPicture(view, nose);
  EXPECT_GT(kestrel::testing::DrawnPixels(
                *image, static_cast<int>(at_nose.x) - 30, static_cast<int>(at_nose.y) - 30,
                static_cast<int>(at_nose.x) + 30, static_cast<int>(at_nose.y) + 30),
            20);
  const Vector2 flame = OnPicture(view, body.Position() - body.Forward() * 2.4f);
  EXPECT_GT(Hot(*image, static_cast<int>(flame.x), static_cast<int>(flame.y), 25), 60);
  // The smoke hangs where the missile was half a second ago.
  const Vector2 smoke = OnPicture(view, body.Position() - body.Forward() * 60.0f);
  EXPECT_GT(kestrel::testing::DrawnPixels(
                *image, static_cast<int>(smoke.x) - 20, static_cast<int>(smoke.y) - 20,
                static_cast<int>(smoke.x) + 20, static_cast<int>(smoke.y) + 20),
            20);
}

TEST_F(RoundPictureTest, ABurstOfTracersFromBehindTheGunAndFromTheSide) {
  if (!device_) {
    GTEST_SKIP() << "no offscreen GL device here";
  }
  // A burst of a round every 3 frames from the nose of a plane flying along +z, spread the way a
  // gun shakes; the last one has just left the muzzle.
  const Vector3 muzzle{0.0f, 0.0f, 8.0f};
  constexpr int kRounds = 14;
  std::vector<Bullet*> burst;
  for (int round = 0; round < kRounds; ++round) {
    const float wobble = static_cast<float>((round * 7) % 5 - 2);
    Bullet* bullet = SpawnRound<Bullet>(
        "Weapons/bullet0", muzzle,
        Quaternion::Euler(-1.5f + 0.3f * wobble, 0.4f * static_cast<float>(round % 3 - 1), 0.0f));
    ASSERT_NE(bullet, nullptr);
    bullet->Initiate();
    burst.push_back(bullet);
    stepper_.Step(3);
  }
  Object* plane = SpawnPlane(5, Vector3::Zero(), Quaternion::Identity());
  ASSERT_NE(plane, nullptr);

  struct View {
    const char* name;
    Vector3 eye;
    Vector3 at;
  };
  const Vector3 chase{0.0f, 5.2f, -21.0f};
  const View views[] = {
      // The chase view: behind and above, looking 9 degrees down.
      {"tracer_burst", chase, chase + Quaternion::Euler(9.0f, 0.0f, 0.0f) * Vector3::Forward()},
      // Broadside to the whole burst and the plane, a third of a kilometre off.
      {"tracer_burst_side", {-350.0f, 30.0f, 300.0f}, {0.0f, 8.0f, 300.0f}},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    const CameraView view = Look(v.eye, v.at, 60.0f);
    std::vector<DrawItem> items;
    Collect(*plane, view, items);
    for (Bullet* bullet : burst) {
      Collect(bullet->GetObject(), view, items);
    }
    const std::optional<Image> image = Picture(view, items, v.name);
    ASSERT_TRUE(image);
    // Every round shows, out to the far end of the gun's reach.
    for (Bullet* bullet : burst) {
      const Transform& round = bullet->GetObject().GetTransform();
      const float range = Vector3::Distance(round.Position(), muzzle);
      SCOPED_TRACE(::testing::Message() << "round at " << range << " m");
      if (range < 30.0f) {
        continue;  // still under the plane's nose
      }
      const Vector2 at = OnPicture(view, round.Position() - round.Forward());
      EXPECT_GT(Hot(*image, static_cast<int>(at.x), static_cast<int>(at.y), 6), 0);
    }
  }
}

TEST_F(RoundPictureTest, AFlareSalvoFallingAwayFromThePlane) {
  if (!device_) {
    GTEST_SKIP() << "no offscreen GL device here";
  }
  // The plane flies along +z at 100 m/s; a flare every 0.2 s, 2 m ahead and half a metre
  // below its middle, carried off at the plane's speed.
  constexpr float kSpeed = 100.0f;
  constexpr int kSalvo = 9;
  std::vector<Flare*> salvo;
  Vector3 plane_at{0.0f, 500.0f, 0.0f};
  for (int frame = 0; frame < 12 * kSalvo; ++frame) {
    if (frame % 12 == 0) {
      Flare* flare = SpawnRound<Flare>("Weapons/flare0", plane_at + Vector3(0.0f, -0.5f, 2.0f),
                                       Quaternion::Identity());
      ASSERT_NE(flare, nullptr);
      flare->Init({0.0f, 0.0f, kSpeed});
      salvo.push_back(flare);
    }
    stepper_.Step(1);
    plane_at.z += kSpeed * static_cast<float>(FrameStepper::kDefaultFrame);
  }
  Object* plane = SpawnPlane(5, plane_at, Quaternion::Identity());
  ASSERT_NE(plane, nullptr);
  const CameraView view = Look(plane_at + Vector3(-55.0f, 6.0f, -30.0f),
                               plane_at + Vector3(0.0f, -6.0f, -30.0f), 45.0f);
  std::vector<DrawItem> items;
  Collect(*plane, view, items);
  for (Flare* flare : salvo) {
    Collect(flare->GetObject(), view, items);
  }
  const std::optional<Image> image = Picture(view, items, "flare_salvo");
  ASSERT_TRUE(image);
  for (Flare* flare : salvo) {
    const Vector3 at = flare->GetObject().GetTransform().Position();
    SCOPED_TRACE(::testing::Message() << "flare at z " << at.z);
    // Drag and gravity carry it off behind and below.
    EXPECT_LT(at.y, plane_at.y - 0.5f);
    const Vector2 seen = OnPicture(view, at);
    EXPECT_GT(Hot(*image, static_cast<int>(seen.x), static_cast<int>(seen.y), 8), 20);
  }
}

}  // namespace
}  // namespace kestrel::game
