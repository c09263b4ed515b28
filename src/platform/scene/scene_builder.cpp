/*
 * Turns a scene description into live objects in a world, in passes. The first pass creates the
 * whole object tree with its components and records the ids; the second applies fields, so a
 * reference may name an object that comes later in the file. Errors are collected through both
 * passes, and if there are any the build is undone and only the errors are returned. Otherwise the
 * enabled, active and keep settings are applied last, in that order.
 */
#include "platform/scene/scene_builder.h"

#include <map>

#include "platform/core/component_kind.h"
#include "platform/core/field.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resource_holding_context.h"

namespace kestrel {
namespace {

struct Made {
  // Points into the caller's description, which must stay alive and unchanged until the build
  // ends.
  const ObjectDescription* description;
  Object* object;
  // Parallel to description->components; null where the kind was unknown.
  std::vector<Component*> components;
};

// Resolves the file's references; remembers why the last one failed so that the error names the
// id or path at fault rather than the field's generic complaint.
class BuildContext final : public ResourceHoldingContext {
 public:
  BuildContext(const std::map<std::string, Object*>& ids, std::vector<std::shared_ptr<void>>& held)
      : ResourceHoldingContext(held), ids_(ids) {}

  Object* ResolveObject(const nlohmann::json& reference) override {
    // A missing "object" key becomes a JSON null, which ById reports as an id that is not a
    // string.
    return ById(reference.value("object", nlohmann::json()));
  }

  Component* ResolveComponent(const nlohmann::json& reference, const ComponentKind& kind) override {
    Object* object = ById(reference.value("component", nlohmann::json()));
    if (object == nullptr) {
      return nullptr;
    }
    const ComponentKind* named = nullptr;
    if (reference.contains("kind")) {
      if (!reference["kind"].is_string()) {
        problem_ = "the reference's \"kind\" must be a string";
        return nullptr;
      }
      named = ComponentKinds::Find(reference["kind"].get<std::string>());
      if (named == nullptr) {
        // A kind that is named but unknown fails the reference instead of falling back to the
        // field's own kind.
        problem_ = "unknown kind \"" + reference["kind"].get<std::string>() + "\"";
        return nullptr;
      }
    }
    for (size_t i = 0; i < object->ComponentCount(); ++i) {
      Component* component = object->ComponentAt(i);
      // The first component in index order that fits is taken. It must always suit the field's
      // kind; a "kind" in the reference narrows the choice further, for an object with several
      // suitable components.
      if (kind.IsInstance(*component) && (named == nullptr || named->IsInstance(*component))) {
        return component;
      }
    }
    // Reading "component" as a string cannot fail here, since ById has already found an object by
    // it.
    problem_ = "object \"" + reference["component"].get<std::string>() + "\" has no " +
               (named != nullptr ? named->name : kind.name);
    return nullptr;
  }

  // Why the last reference failed, if the context knows better than the field.
  std::string TakeProblem() { return std::exchange(problem_, {}); }

 private:
  Object* ById(const nlohmann::json& id) {
    if (!id.is_string()) {
      problem_ = "a reference names an id as a string";
      return nullptr;
    }
    auto it = ids_.find(id.get<std::string>());
    if (it == ids_.end()) {
      problem_ = "no object with id \"" + id.get<std::string>() + "\" in this file";
      return nullptr;
    }
    return it->second;
  }

  const std::map<std::string, Object*>& ids_;
  std::string problem_;
};

class Builder {
 public:
  Builder(const SceneDescription& description, World& world, SceneId scene,
          SceneBuildResult& result)
      : description_(description), world_(world), scene_(scene), result_(result) {}

  void Run() {
    made_.reserve(description_.object_count);
    for (const ObjectDescription& root : description_.objects) {
      Object* object = Make(root, nullptr);
      result_.roots.push_back(object->Handle());
    }
    // Made after the objects because its lookups rely on the finished id map, which it holds by
    // reference.
    BuildContext context(ids_, result_.held);
    for (Made& made : made_) {
      ApplyFields(made, context);
    }
    // Checked only after every object and field has been tried, so one build reports all the
    // problems it met. A failed result carries no roots and no held resources.
    if (!result_.Ok()) {
      for (ObjectHandle root : result_.roots) {
        world_.Destroy(root.Get());
      }
      result_.roots.clear();
      result_.held.clear();
      return;
    }
    for (Made& made : made_) {
      for (size_t i = 0; i < made.components.size(); ++i) {
        // No component is null at this point: each null was recorded together with an error, and
        // errors returned above.
        if (!made.description->components[i].enabled) {
          made.components[i]->SetEnabled(false);
        }
      }
    }
    for (Made& made : made_) {
      if (!made.description->active) {
        made.object->SetActive(false);
      }
    }
    // Objects built into the dormant scene are never marked to survive loads, even if their
    // description asks for it.
    if (scene_ != kDormantScene) {
      for (const Made& made : made_) {
        if (made.description->keep && made.object->Parent() == nullptr) {
          made.object->KeepAcrossLoads();
        }
      }
    }
  }

 private:
  void Error(const ObjectDescription& object, const std::string& field,
             const std::string& message) {
    result_.errors.push_back({description_.file, object.path, field, message});
  }

  // Creates one object and then its children, depth first, so a parent stands before its children
  // in made_. Problems are recorded without stopping, which lets the rest of the tree be checked
  // too.
  Object* Make(const ObjectDescription& description, Object* parent) {
    Object& object = scene_ == kDormantScene ? world_.CreateDormantObject(description.name)
                                             : world_.CreateObject(description.name, scene_);
    if (parent != nullptr) {
      // The parent is set before the pose, and the pose below is written as local values, so the
      // description's numbers are relative to the parent.
      object.SetParent(parent, false);
    }
    object.SetTag(description.tag);
    // A layer name takes precedence; the index is used only when no name is given.
    if (!description.layer_name.empty()) {
      const int layer = Layers::Index(description.layer_name);
      if (layer < 0) {
        Error(description, "layer", "unknown layer name \"" + description.layer_name + "\"");
      } else {
        object.SetLayer(layer);
      }
    } else {
      object.SetLayer(description.layer_index);
    }
    if (description.keep && parent != nullptr) {
      Error(description, "keep", "only root objects can be kept across loads");
    }
    Transform& transform = object.GetTransform();
    const auto& p = description.position;
    const auto& r = description.rotation;
    const auto& s = description.scale;
    transform.SetLocalPose(Vector3(p[0], p[1], p[2]), Quaternion::Euler(r[0], r[1], r[2]));
    transform.SetLocalScale(Vector3(s[0], s[1], s[2]));
    if (!description.id.empty()) {
      // If an id comes up again, the object made later takes it over.
      ids_[description.id] = &object;
    }

    Made made{&description, &object, {}};
    for (const ComponentDescription& component : description.components) {
      const ComponentKind* kind = ComponentKinds::Find(component.kind);
      Component* made_component = nullptr;
      if (kind == nullptr) {
        Error(description, component.kind, "unknown component kind");
      } else if (!kind->create) {
        Error(description, component.kind, "kind cannot be made from content");
      } else {
        made_component = object.AddComponent(component.kind);
        if (made_component == nullptr) {
          Error(description, component.kind, "could not be added");
        }
      }
      // Nulls are stored too, to keep the indexes in step. If the first of two kinds is unknown
      // the list is null, B, and index 1 still leads to B's fields.
      made.components.push_back(made_component);
    }
    made_.push_back(std::move(made));
    for (const ObjectDescription& child : description.children) {
      Make(child, &object);
    }
    return &object;
  }

  void ApplyFields(Made& made, BuildContext& context) {
    const ObjectDescription& description = *made.description;
    for (size_t i = 0; i < made.components.size(); ++i) {
      Component* component = made.components[i];
      if (component == nullptr) {
        continue;
      }
      const ComponentKind& kind = component->Kind();
      for (const auto& [name, value] : description.components[i].fields) {
        const std::string field = kind.name + "." + name;
        // Tested first so that a misspelt name gets its own message and never reaches ApplyField.
        if (kind.FindField(name) == nullptr) {
          Error(description, field, "unknown field");
          continue;
        }
        std::string error;
        try {
          // A value of the wrong JSON type may throw; the exception text then becomes this field's
          // error and the remaining fields are still applied.
          error = kind.ApplyField(*component, name, value, context);
        } catch (const std::exception& e) {
          error = e.what();
        }
        // Taken after every field, even a successful one, so that a leftover reason is not
        // attached to a later field's error. When both texts exist they are joined, as in "<error>
        // - no object with id "door" in this file".
        const std::string problem = context.TakeProblem();
        if (!error.empty()) {
          Error(description, field, problem.empty() ? error : error + " - " + problem);
        }
      }
    }
  }

  const SceneDescription& description_;
  World& world_;
  SceneId scene_;
  SceneBuildResult& result_;
  std::map<std::string, Object*> ids_;
  std::vector<Made> made_;
};

}  // namespace

SceneBuildResult BuildScene(const SceneDescription& description, World& world, SceneId scene) {
  // The builder writes into this result by reference, so it is declared first and outlives the
  // builder.
  SceneBuildResult result;
  Builder builder(description, world, scene, result);
  builder.Run();
  return result;
}

}  // namespace kestrel
