#pragma once
// A template: a hierarchy read from <path>.template.json (one root object, same format as a
// scene) and built once as dormant objects, which never get callbacks and are never found by
// Find. Copies are made with World::Instantiate(Root(), ...). Loaded through
// Resources::Load<TemplateFile>(path), so there is one per path; the dormant hierarchy goes when
// the last holder lets go (a scene holds the templates its fields name). Templates belong to the
// world that was current when they were loaded; empty the cache (Resources::Clear) when that
// world goes.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/resources.h"

namespace kestrel {

class TemplateFile {
 public:
  TemplateFile(std::string path, ObjectHandle root, std::vector<std::shared_ptr<void>> held);
  ~TemplateFile();
  TemplateFile(const TemplateFile&) = delete;
  TemplateFile& operator=(const TemplateFile&) = delete;

  const std::string& Path() const { return path_; }
  // The dormant root, or nullptr once its world has gone.
  Object* Root() const { return root_.Get(); }
  // A live copy at a world pose (see World::Instantiate); nullptr with a log line when the
  // template's world has gone.
  Object* Instantiate(Vector3 position, const Quaternion& rotation, Object* parent = nullptr) const;

 private:
  std::string path_;
  ObjectHandle root_;
  std::vector<std::shared_ptr<void>> held_;
};

// The Resources loader for ".template.json" files, built into the current world.
std::shared_ptr<TemplateFile> LoadTemplateFile(const ResourceRequest& request);

}  // namespace kestrel
