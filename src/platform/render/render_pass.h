#pragma once
// Work that plugs into a camera's frame at a fixed point (before or after the opaque objects,
// after the sky, after the transparent objects, after everything). A pass may draw meshes with
// the camera's matrices, read the camera's colour and depth when the camera draws into a
// render texture, and copy textures (a low-resolution camera copies its picture to the screen).
// Passes report problems through the log; they never throw.

#include <memory>

#include "platform/math/matrix4x4.h"

namespace kestrel {

class Mesh;
class Material;
class RenderTexture;
struct CameraView;
class CameraMath;

enum class RenderPassEvent {
  kBeforeOpaque,
  kAfterOpaque,
  kAfterSkybox,
  kAfterTransparents,
  kAfterEverything
};

class RenderPassContext {
 public:
  virtual ~RenderPassContext() = default;
  virtual const CameraView& View() const = 0;
  virtual const CameraMath& Math() const = 0;
  // The texture being drawn into; null when drawing to the screen.
  virtual RenderTexture* Target() const = 0;
  virtual void DrawMesh(const Mesh& mesh, int submesh, const Material& material,
                        const Matrix4x4& object_to_world) = 0;
  // Copies a render texture, stretched with bilinear filtering, into another one or onto the
  // whole screen (null destination). Drawing afterwards goes on into Target() as before.
  virtual void Blit(const RenderTexture& source, const RenderTexture* destination) = 0;
};

class RenderPass {
 public:
  virtual ~RenderPass() = default;
  virtual RenderPassEvent Event() const = 0;
  virtual void Execute(RenderPassContext& context) = 0;
};

}  // namespace kestrel
