#pragma once
// AIPlane: the pilot of an enemy plane (survival enemies and battle bots). Init hands it the
// plane's body and the plane to chase; from then on, each fixed step, it decides on one of six
// states a few times a second, flies a bounded banked turn toward that state's direction, keeps
// between minHeight and maxHeight (world y), turns away from ground and solid colliders seen by
// four short rays, and eases its speed toward the state's wish. It never fires: the plane's
// Enemy does that.
//
// Promises: nothing runs before Init, or once the body or the chased plane is gone; a plane
// without a body or an Enemy is named in the log once and left alone; no zero-length direction
// is normalised into the pose or the velocity, and a non-finite pose or target stops the step
// instead of reaching the physics.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"

namespace kestrel::game {

class Enemy;

class AIPlane : public Component {
 public:
  enum class AIState {
    Approach = 0,
    Attack = 1,
    Evade = 2,
    Reposition = 3,
    Search = 4,
    Wander = 5
  };

  struct Personality {
    float aggression = 0.0f;
    float caution = 0.0f;
    float skill = 0.0f;
  };

  // Ground (10) and solid (13) colliders block sight and the obstacle rays.
  static constexpr LayerMask kObstacleLayers = 9216;
  static constexpr float kRayLength = 80.0f;

  // Places the plane, takes its body off rails and draws this pilot's personality and speed.
  void Init(Vector3 spawnPos, Vector3 spawnRot, Object* mPlayer);
  // Chases another plane (a battle bot's new target); its body, when it has one, gives the lead.
  void SetPlayer(Object* mPlayer);

  void OnStep() override;

  // The decision rules, first match wins; hasLoS is this step's sight of the target.
  void Think(bool hasLoS);
  // Unit direction toward where the target will be, led by its velocity and this pilot's skill.
  Vector3 GetLeadDirection() const;
  // Unit break direction to one side of `toPlayer`, climbing a little.
  Vector3 GetRandomEvasionDirection(Vector3 toPlayer);
  // One step of a bounded turn toward `desiredDir` with a bank into it; velocity follows.
  void MoveWithBank(Vector3 desiredDir);
  // Signed degrees about q's forward from the world's up (square to the nose) to q's up; 0
  // pointing straight up or down.
  static float GetRollAngleDegrees(const Quaternion& q);
  void HandleHeightRestrictions();
  void AvoidObstacles();
  void SmoothSpeed();

  // Fields in the order content lists them.
  Handle<RigidBody> rb;
  ObjectHandle player;
  Handle<RigidBody> playerRb;
  Handle<Enemy> enemy;
  float minSpeed = 40.0f;
  float maxSpeed = 80.0f;
  float speed = 55.0f;
  float turnSpeed = 2.0f;
  float maxBankAngle = 55.0f;
  float velocityAlignRate = 10.0f;
  float avoidDistance = 500.0f;
  float minAvoidDuration = 1.0f;
  float maxAvoidDuration = 3.0f;
  float minHeight = 30.0f;
  float maxHeight = 1000.0f;
  LayerMask obstacleLayers = kObstacleLayers;
  float attackEnterAngle = 20.0f;
  float attackExitAngle = 45.0f;
  float searchTimeout = 4.0f;
  float repositionTime = 2.5f;
  float reactionTime = 0.25f;
  AIState currentState = AIState::Approach;
  float stateTimer = 0.0f;
  float stateDuration = 0.0f;
  float thinkTimer = 0.0f;
  Vector3 avoidanceDirection;
  float targetSpeed = 0.0f;
  float timeSinceSeen = 0.0f;
  Vector3 lastKnownPlayerPos;
  Personality me;

 private:
  void EnterState(AIState state);
  void EnterEvade(float duration, Vector3 direction);
  // Ends a timed state in `next` once it has run its planned length.
  void EndAfterDuration(AIState next, float next_duration);
  void DoApproach();
  void DoAttack();
  void DoEvade();
  void DoReposition();
  void DoSearch();
  void DoWander();
  bool LineOfSight();
  float Dt() const;
  float SpeedAt(float fraction) const;
  void LogOnce(unsigned bit, const char* what);

  unsigned logged_ = 0;
};

}  // namespace kestrel::game
