#pragma once
// Turns a checked scene description into objects: every object is made with its components at
// their defaults first, so that references may point forwards; then fields are applied in file
// order through the kind registry, references resolved; then the "enabled" and "active" flags are
// set. Building into a scene is meant to happen inside a CreationBatch that the caller commits, so
// that every OnCreate of the scene runs before any OnStart. Building into kDormantScene makes a
// template: objects that never get callbacks.
// A file with any problem (unknown kind, unknown field, wrong type, dangling reference, unknown
// layer name) is refused as a whole: every problem is listed, the objects made so far are
// destroyed, and no callback of theirs ever runs.

#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/scene/scene_description.h"

namespace kestrel {

class World;

struct SceneBuildResult {
  std::vector<ObjectHandle> roots;
  std::vector<ContentError> errors;
  // The templates and data assets the fields refer to; whoever keeps the objects keeps these, so
  // a cache trim cannot take a template out from under a field that points at its root.
  std::vector<std::shared_ptr<void>> held;
  bool Ok() const { return errors.empty(); }
};

SceneBuildResult BuildScene(const SceneDescription& description, World& world, SceneId scene);

}  // namespace kestrel
