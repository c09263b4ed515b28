#pragma once
// The registry of component kinds: for each component type, its content name, its phase priority,
// how to make and copy one, which per-frame callbacks it overrides, its fields and its bindable
// methods. Modules register their kinds explicitly, once, in one place:
//   ComponentKinds::Register<MainMenu>("MainMenu").Priority(-10)
//       .Field("title", &MainMenu::title).Method("StartGame", &MainMenu::StartGame);
// Registering again is harmless (fields and methods of the same name are replaced). A type used
// before it is registered gets a kind named after its C++ type; register before creating
// components of it, since priority is read when a component is made.
// Per-frame callbacks run by priority (lower first), then by creation order.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field.h"
#include "platform/core/method_binding.h"

namespace kestrel {

// The per-frame phases a kind may override; others cost nothing per frame.
enum class ComponentPhase : std::uint8_t { kStep = 1, kFrame = 2, kLateFrame = 4 };

struct ComponentKind {
  std::string name;
  std::type_index type = typeid(void);
  int priority = 0;
  std::uint8_t phases = 0;
  // Empty for abstract kinds.
  std::function<std::unique_ptr<Component>()> create;
  // Empty for kinds that cannot be copied (their components are left out of clones).
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  // The component as the registered type (for member access), or nullptr if it is not one.
  std::function<void*(Component&)> cast;
  // This kind's own fields; those of the kinds it derives from are reached through `base`.
  FieldSet fields;
  std::vector<std::unique_ptr<MethodInfo>> methods;
  // The registered kind this one derives from (see KindBuilder::Base), or null.
  const ComponentKind* base = nullptr;

  bool Overrides(ComponentPhase phase) const { return (phases & static_cast<std::uint8_t>(phase)); }
  bool IsInstance(Component& component) const { return cast(component) != nullptr; }
  // Own first, then up the base chain.
  const MethodInfo* FindMethod(std::string_view method_name) const;
  const FieldInfo* FindField(std::string_view field) const;
  // Empty on success, else what was wrong ("unknown field", "expected a number").
  std::string ApplyField(Component& component, std::string_view field, const nlohmann::json& value,
                         FieldContext& context) const;
  // Every reference the component's registered fields hold.
  void VisitReferences(Component& component, FieldVisitor& visitor) const;
};

template <typename T>
class KindBuilder {
 public:
  explicit KindBuilder(ComponentKind& kind) : kind_(&kind) {}

  // Inherits the fields and methods registered for B, a base class of T.
  template <typename B>
  KindBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B must be a base of T");
    kind_->base = &KindOf<B>();
    return *this;
  }
  KindBuilder& Priority(int priority) {
    kind_->priority = priority;
    return *this;
  }
  template <typename V, typename Owner>
  KindBuilder& Field(std::string_view name, V Owner::*member) {
    kind_->fields.Add(field_detail::MakeField<T>(name, member));
    return *this;
  }
  template <typename Owner>
  KindBuilder& Method(std::string_view name, void (Owner::*method)()) {
    static_assert(std::is_base_of_v<Owner, T>, "the method must belong to the registered type");
    auto info = std::make_unique<MethodInfo>();
    info->name = std::string(name);
    info->invoke = [method](Component& component) {
      if (T* typed = dynamic_cast<T*>(&component)) {
        (typed->*method)();
      }
    };
    AddMethod(*kind_, std::move(info));
    return *this;
  }
  const ComponentKind& Kind() const { return *kind_; }

 private:
  static void AddMethod(ComponentKind& kind, std::unique_ptr<MethodInfo> info);
  ComponentKind* kind_;
};

class ComponentKinds {
 public:
  template <typename T>
  static KindBuilder<T> Register(std::string_view name) {
    ComponentKind& kind = const_cast<ComponentKind&>(Of<T>());
    SetName(kind, name);
    return KindBuilder<T>(kind);
  }

  // The kind of T, made on first use.
  template <typename T>
  static const ComponentKind& Of() {
    static_assert(std::is_base_of_v<Component, T>, "component kinds derive from Component");
    static const ComponentKind* kind = &Ensure(typeid(T), [](ComponentKind& made) {
      made.name = typeid(T).name();
      made.phases = PhasesOf<T>();
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        made.create = [] { return std::unique_ptr<Component>(new T()); };
      }
      if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
        made.clone = [](const Component& source) {
          return std::unique_ptr<Component>(new T(static_cast<const T&>(source)));
        };
      }
      made.cast = [](Component& component) -> void* { return dynamic_cast<T*>(&component); };
    });
    return *kind;
  }

  // Null when no kind has that name.
  static const ComponentKind* Find(std::string_view name);
  static std::vector<const ComponentKind*> All();

 private:
  template <typename T>
  static constexpr std::uint8_t PhasesOf() {
    using Callback = void (Component::*)();
    std::uint8_t phases = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnStep), Callback>) {
      phases |= static_cast<std::uint8_t>(ComponentPhase::kStep);
    }
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), Callback>) {
      phases |= static_cast<std::uint8_t>(ComponentPhase::kFrame);
    }
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), Callback>) {
      phases |= static_cast<std::uint8_t>(ComponentPhase::kLateFrame);
    }
    return phases;
  }

  static ComponentKind& Ensure(std::type_index type,
                               const std::function<void(ComponentKind&)>& fill);
  static void SetName(ComponentKind& kind, std::string_view name);
};

template <typename T>
void KindBuilder<T>::AddMethod(ComponentKind& kind, std::unique_ptr<MethodInfo> info) {
  for (auto& existing : kind.methods) {
    if (existing->name == info->name) {
      // Bindings point at the entry, so it is updated in place rather than replaced.
      existing->invoke = std::move(info->invoke);
      return;
    }
  }
  kind.methods.push_back(std::move(info));
}

template <typename T>
const ComponentKind& KindOf() {
  return ComponentKinds::Of<T>();
}

}  // namespace kestrel
