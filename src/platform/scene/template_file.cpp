/*
 * Turns a template file into one dormant hierarchy and makes live copies of it on request.
 * LoadTemplateFile parses the file, adds the template rules to the parse errors and builds only
 * when there are none. The resulting TemplateFile keeps the root as a handle, so it can tell when
 * the world has freed it, and owns the resources the build returned.
 */
#include "platform/scene/template_file.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_builder.h"

namespace kestrel {

TemplateFile::TemplateFile(std::string path, ObjectHandle root,
                           std::vector<std::shared_ptr<void>> held)
    : path_(std::move(path)), root_(root), held_(std::move(held)) {}

TemplateFile::~TemplateFile() {
  // Reads empty once the world has freed it, so this is safe after the world has gone.
  if (Object* root = root_.Get()) {
    // Runs before the members are destroyed, so held_ is still alive when the hierarchy is handed
    // to the world for destruction.
    root->GetWorld().Destroy(root);
  }
}

Object* TemplateFile::Instantiate(Vector3 position, const Quaternion& rotation,
                                  Object* parent) const {
  Object* root = root_.Get();
  if (root == nullptr) {
    Log::Error("[Resources] template {0} is gone with its world", path_);
    return nullptr;
  }
  return root->GetWorld().Instantiate(root, position, rotation, parent);
}

std::shared_ptr<TemplateFile> LoadTemplateFile(const ResourceRequest& request) {
  World* world = World::Current();
  if (world == nullptr) {
    Log::Error("[Resources] {0}: no world to build the template in", request.file_name);
    return nullptr;
  }
  SceneParseResult parsed = ReadSceneDescription(request.file_name, request.file);
  // The root count is checked only after a successful parse, so a broken file does not also get a
  // misleading count error.
  if (parsed.Ok() && parsed.description.objects.size() != 1) {
    parsed.errors.push_back({request.file_name, "", "objects",
                             "a template holds exactly one root object, found " +
                                 std::to_string(parsed.description.objects.size())});
  }
  for (const ObjectDescription& root : parsed.description.objects) {
    if (root.keep) {
      parsed.errors.push_back(
          {request.file_name, root.path, "keep", "templates cannot be kept across loads"});
    }
  }
  // Ok() is asked again because the checks above may have added errors to a description that
  // parsed well.
  if (!parsed.Ok()) {
    for (const ContentError& error : parsed.errors) {
      Log::Error("[Resources] {0}", error.Text());
    }
    return nullptr;
  }
  SceneBuildResult built = BuildScene(parsed.description, *world, kDormantScene);
  if (!built.Ok()) {
    for (const ContentError& error : built.errors) {
      Log::Error("[Resources] {0}", error.Text());
    }
    return nullptr;
  }
  // front() relies on the check for exactly one root object above.
  return std::make_shared<TemplateFile>(request.path, built.roots.front(), std::move(built.held));
}

}  // namespace kestrel
