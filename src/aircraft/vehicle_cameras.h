#pragma once
// VehicleCameras: the camera mount points of one plane model, read by the in-flight camera rig
// and the garage. Data only.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class VehicleCameras : public Component {
 public:
  // The cockpit view swaps interior and exterior meshes.
  bool needs_interior_change = false;
  // The cockpit view hides the pilot mesh.
  bool needs_human_hide = false;
  ObjectHandle interiorMesh;
  ObjectHandle exteriorMesh;
  ObjectHandle human_mesh;
  ObjectHandle interiorCamera;
  ObjectHandle topCamera;
  ObjectHandle frontCamera;
  ObjectHandle extCameraPlacement;
  ObjectHandle extCameraPivot;
  ObjectHandle CameraLookAtPoint;
  float viewDistance = 10.0f;
  float viewHeight = 20.0f;
  float viewMinDistance = 3.8f;
  float showroom_cam_dist = 10.0f;
};

}  // namespace kestrel::game
