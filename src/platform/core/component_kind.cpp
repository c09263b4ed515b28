/*
 * Keeps one process-wide table of component kinds, reachable by C++ type and by content name, and
 * resolves fields and methods along a kind's base chain. Ensure creates the entry for a type and
 * SetName then files it under its content name. Entries are not removed, so pointers to them can
 * be kept.
 */
#include "platform/core/component_kind.h"

#include <deque>
#include <map>

#include "platform/core/log.h"

namespace kestrel {

namespace {

struct Registry {
  // A deque keeps kinds where they are; components and bindings point at them.
  std::deque<ComponentKind> kinds;
  std::map<std::type_index, ComponentKind*> by_type;
  // Holds only names given through SetName. The transparent std::less<> lets find take a
  // string_view without building a string.
  std::map<std::string, ComponentKind*, std::less<>> by_name;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// The nearest kind wins, so a derived kind's method hides a base method of the same name.
const MethodInfo* ComponentKind::FindMethod(std::string_view method_name) const {
  for (const ComponentKind* kind = this; kind != nullptr; kind = kind->base) {
    for (const auto& method : kind->methods) {
      if (method->name == method_name) {
        return method.get();
      }
    }
  }
  return nullptr;
}

const FieldInfo* ComponentKind::FindField(std::string_view field) const {
  for (const ComponentKind* kind = this; kind != nullptr; kind = kind->base) {
    if (const FieldInfo* found = kind->fields.Find(field)) {
      return found;
    }
  }
  return nullptr;
}

std::string ComponentKind::ApplyField(Component& component, std::string_view field,
                                      const nlohmann::json& value, FieldContext& context) const {
  for (const ComponentKind* kind = this; kind != nullptr; kind = kind->base) {
    // The first kind that has the field decides: if its cast fails, the error is returned and no
    // base is tried.
    if (const FieldInfo* found = kind->fields.Find(field)) {
      // Each kind's fields expect that kind's own view of the component.
      void* owner = kind->cast(component);
      if (owner == nullptr) {
        return "the component is not a " + kind->name;
      }
      return found->apply(owner, value, context);
    }
  }
  return "unknown field";
}

void ComponentKind::VisitReferences(Component& component, FieldVisitor& visitor) const {
  // Unlike the lookups above, this does not stop at the first match, since each level holds its
  // own references. The HasReferences test saves a cast on levels without them.
  for (const ComponentKind* kind = this; kind != nullptr; kind = kind->base) {
    if (kind->fields.HasReferences()) {
      if (void* owner = kind->cast(component)) {
        kind->fields.Visit(owner, visitor);
      }
    }
  }
}

// `fill` runs only for a type not seen before. The name it sets is not entered in by_name, so Find
// misses the kind until SetName is called.
ComponentKind& ComponentKinds::Ensure(std::type_index type,
                                      const std::function<void(ComponentKind&)>& fill) {
  Registry& registry = GetRegistry();
  auto it = registry.by_type.find(type);
  if (it != registry.by_type.end()) {
    return *it->second;
  }
  ComponentKind& kind = registry.kinds.emplace_back();
  kind.type = type;
  fill(kind);
  registry.by_type[type] = &kind;
  return kind;
}

void ComponentKinds::SetName(ComponentKind& kind, std::string_view name) {
  Registry& registry = GetRegistry();
  auto it = registry.by_name.find(name);
  if (it != registry.by_name.end()) {
    // The first owner keeps a contested name and the other kind stays under its old one. Repeating
    // a kind's own name changes nothing.
    if (it->second != &kind) {
      Log::Error("[Kinds] the name \"{0}\" is taken by another component type", name);
    }
    return;
  }
  // When a kind named "A" becomes "B", the "A" entry goes, but only if it points at this kind. The
  // count test comes first because operator[] would insert a null entry for a name never filed,
  // such as the C++ type name of a new kind.
  if (registry.by_name.count(kind.name) != 0 && registry.by_name[kind.name] == &kind) {
    registry.by_name.erase(kind.name);
  }
  kind.name = std::string(name);
  registry.by_name.emplace(kind.name, &kind);
}

const ComponentKind* ComponentKinds::Find(std::string_view name) {
  Registry& registry = GetRegistry();
  auto it = registry.by_name.find(name);
  return it == registry.by_name.end() ? nullptr : it->second;
}

// Lists kinds in the order they were created, including those without a content name.
std::vector<const ComponentKind*> ComponentKinds::All() {
  std::vector<const ComponentKind*> all;
  for (const ComponentKind& kind : GetRegistry().kinds) {
    all.push_back(&kind);
  }
  return all;
}

}  // namespace kestrel
