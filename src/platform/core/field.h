#pragma once
// Typed fields of components and plain records, filled from content JSON. A field is a member
// pointer registered under a name; its JSON shape follows from the member's C++ type:
//   bool                true / false
//   integers, enums     a whole number (enums by their underlying value)
//   float, double       a number
//   std::string         a string
//   Vector2/3/4         [x, y], [x, y, z], [x, y, z, w]
//   Color               [r, g, b] or [r, g, b, a]
//   Quaternion          Euler degrees [x, y, z]
//   Handle<Object>      {"object": "<id>"} or {"template": "<path>"} (the template's root); null
//   Handle<K>           {"component": "<id>", "kind": "K"}; null
//   shared_ptr<Asset>   {"asset": "<path>"} for a DataAsset type; null
//   MethodBinding       {"method": "Name", "target": "<id>", "kind": "K"}; null
//   std::vector<X>      an array of X
//   a record            an object of the record's fields (see RecordKinds)
// Applying gives an empty string on success, else what was wrong ("expected a number",
// "element 2: expected a string"); the caller adds file, object and field. A failed apply
// leaves the member as it was, except a record member, which keeps the fields applied before
// the fault.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/data_asset.h"
#include "platform/core/handle.h"
#include "platform/core/method_binding.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel {

struct ComponentKind;

// How references in content are turned into live things; the scene builder implements it.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // {"object": "<id>"}: the object, or nullptr when there is none.
  virtual Object* ResolveObject(const nlohmann::json& reference) = 0;
  // {"component": "<id>", "kind": "K"}: the first component on that object that is a `kind`
  // (and a K when "kind" is given), or nullptr.
  virtual Component* ResolveComponent(const nlohmann::json& reference,
                                      const ComponentKind& kind) = 0;
  virtual std::shared_ptr<DataAsset> LoadAsset(const std::string& path) = 0;
  // The root of the template at `path`, or nullptr.
  virtual Object* LoadTemplate(const std::string& path) = 0;
};

// Sees every reference a field holds (list elements and record members included), so that a
// clone can point them at the copies of their targets.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void VisitHandle(HandleId& id) = 0;
  virtual void VisitMethod(MethodBinding& binding) = 0;
};

enum class FieldType {
  kBool,
  kInt,
  kFloat,
  kString,
  kEnum,
  kVector2,
  kVector3,
  kVector4,
  kColor,
  kQuaternion,
  kObject,
  kComponent,
  kAsset,
  kMethod,
  kList,
  kRecord,
};

// One named field. `owner` is the component or record that holds the member.
struct FieldInfo {
  std::string name;
  FieldType type = FieldType::kInt;
  std::function<std::string(void* owner, const nlohmann::json& value, FieldContext& context)> apply;
  // Empty when the field can hold no references.
  std::function<void(void* owner, FieldVisitor& visitor)> visit;
};

// The fields of one component kind or record kind, in registration order.
class FieldSet {
 public:
  void Add(FieldInfo field);
  const FieldInfo* Find(std::string_view name) const;
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  // "unknown field" when there is no such field.
  std::string Apply(void* owner, std::string_view name, const nlohmann::json& value,
                    FieldContext& context) const;
  // Applies each member of a JSON object; stops at the first problem ("field 'x': ...").
  std::string ApplyObject(void* owner, const nlohmann::json& object, FieldContext& context) const;
  void Visit(void* owner, FieldVisitor& visitor) const;
  bool HasReferences() const { return has_references_; }

 private:
  std::vector<FieldInfo> fields_;
  bool has_references_ = false;
};

template <typename R>
class RecordBuilder;

// Plain structs used as field values (a wave table's rows, say), registered by type:
//   RecordKinds::Register<WaveRow>("WaveRow").Field("count", &WaveRow::count);
class RecordKinds {
 public:
  template <typename R>
  static RecordBuilder<R> Register(std::string_view name);
  // Null when R was never registered.
  static const FieldSet* Find(std::type_index type);

 private:
  static FieldSet& Ensure(std::type_index type, std::string_view name);
};

// The kind of a component type (registered on first use); defined in component_kind.h.
template <typename T>
const ComponentKind& KindOf();
// The kind's name for messages.
const std::string& KindName(const ComponentKind& kind);

namespace field_detail {

template <typename V>
struct IsVector : std::false_type {};
template <typename E>
struct IsVector<std::vector<E>> : std::true_type {
  using Element = E;
};
template <typename V>
struct IsHandle : std::false_type {};
template <typename T>
struct IsHandle<Handle<T>> : std::true_type {
  using Target = T;
};
template <typename V>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};

template <typename V>
constexpr bool IsRecord() {
  return std::is_class_v<V> && !IsVector<V>::value && !IsHandle<V>::value &&
         !IsSharedPtr<V>::value && !std::is_same_v<V, std::string> && !std::is_same_v<V, Vector2> &&
         !std::is_same_v<V, Vector3> && !std::is_same_v<V, Vector4> && !std::is_same_v<V, Color> &&
         !std::is_same_v<V, Quaternion> && !std::is_same_v<V, MethodBinding>;
}

template <typename V>
constexpr FieldType TypeOf() {
  if constexpr (std::is_same_v<V, bool>) {
    return FieldType::kBool;
  } else if constexpr (std::is_enum_v<V>) {
    return FieldType::kEnum;
  } else if constexpr (std::is_integral_v<V>) {
    return FieldType::kInt;
  } else if constexpr (std::is_floating_point_v<V>) {
    return FieldType::kFloat;
  } else if constexpr (std::is_same_v<V, std::string>) {
    return FieldType::kString;
  } else if constexpr (std::is_same_v<V, Vector2>) {
    return FieldType::kVector2;
  } else if constexpr (std::is_same_v<V, Vector3>) {
    return FieldType::kVector3;
  } else if constexpr (std::is_same_v<V, Vector4>) {
    return FieldType::kVector4;
  } else if constexpr (std::is_same_v<V, Color>) {
    return FieldType::kColor;
  } else if constexpr (std::is_same_v<V, Quaternion>) {
    return FieldType::kQuaternion;
  } else if constexpr (std::is_same_v<V, MethodBinding>) {
    return FieldType::kMethod;
  } else if constexpr (IsHandle<V>::value) {
    return std::is_same_v<typename IsHandle<V>::Target, Object> ? FieldType::kObject
                                                                : FieldType::kComponent;
  } else if constexpr (IsSharedPtr<V>::value) {
    return FieldType::kAsset;
  } else if constexpr (IsVector<V>::value) {
    return FieldType::kList;
  } else {
    return FieldType::kRecord;
  }
}

// Whether a value of type V can hold a reference (so cloning must visit it).
template <typename V>
constexpr bool HoldsReferences() {
  if constexpr (IsHandle<V>::value || std::is_same_v<V, MethodBinding>) {
    return true;
  } else if constexpr (IsVector<V>::value) {
    return HoldsReferences<typename IsVector<V>::Element>();
  } else {
    return IsRecord<V>();
  }
}

std::string ApplyNumbers(const nlohmann::json& value, float* out, size_t min_count,
                         size_t max_count);
std::string ApplyObjectReference(Handle<Object>& out, const nlohmann::json& value,
                                 FieldContext& context);
std::string ApplyMethod(MethodBinding& out, const nlohmann::json& value, FieldContext& context);
std::string ApplyRecord(void* record, std::type_index type, const nlohmann::json& value,
                        FieldContext& context);
void VisitRecord(void* record, std::type_index type, FieldVisitor& visitor);
std::string WholeNumber(const nlohmann::json& value, long double min, long double max,
                        long double& out);

template <typename V>
std::string ApplyValue(V& out, const nlohmann::json& value, FieldContext& context) {
  if constexpr (std::is_same_v<V, bool>) {
    if (!value.is_boolean()) {
      return "expected true or false";
    }
    out = value.get<bool>();
    return {};
  } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
    using Number = typename std::conditional_t<std::is_enum_v<V>, std::underlying_type<V>,
                                               std::type_identity<V>>::type;
    long double number = 0;
    std::string error =
        WholeNumber(value, static_cast<long double>(std::numeric_limits<Number>::lowest()),
                    static_cast<long double>(std::numeric_limits<Number>::max()), number);
    if (error.empty()) {
      out = static_cast<V>(static_cast<Number>(number));
    }
    return error;
  } else if constexpr (std::is_floating_point_v<V>) {
    if (!value.is_number()) {
      return "expected a number";
    }
    const V number = static_cast<V>(value.get<double>());
    if (!std::isfinite(number)) {
      return "number out of range";
    }
    out = number;
    return {};
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (!value.is_string()) {
      return "expected a string";
    }
    out = value.get<std::string>();
    return {};
  } else if constexpr (std::is_same_v<V, Vector2>) {
    return ApplyNumbers(value, &out.x, 2, 2);
  } else if constexpr (std::is_same_v<V, Vector3>) {
    return ApplyNumbers(value, &out.x, 3, 3);
  } else if constexpr (std::is_same_v<V, Vector4>) {
    return ApplyNumbers(value, &out.x, 4, 4);
  } else if constexpr (std::is_same_v<V, Color>) {
    float rgba[4] = {out.r, out.g, out.b, 1.0f};
    std::string error = ApplyNumbers(value, rgba, 3, 4);
    if (error.empty()) {
      out = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return error;
  } else if constexpr (std::is_same_v<V, Quaternion>) {
    float euler[3] = {0, 0, 0};
    std::string error = ApplyNumbers(value, euler, 3, 3);
    if (error.empty()) {
      out = Quaternion::Euler(euler[0], euler[1], euler[2]);
    }
    return error;
  } else if constexpr (std::is_same_v<V, MethodBinding>) {
    return ApplyMethod(out, value, context);
  } else if constexpr (IsHandle<V>::value) {
    using Target = typename IsHandle<V>::Target;
    if constexpr (std::is_same_v<Target, Object>) {
      return ApplyObjectReference(out, value, context);
    } else {
      if (value.is_null()) {
        out.Reset();
        return {};
      }
      if (!value.is_object() || !value.contains("component")) {
        return "expected a component reference";
      }
      const ComponentKind& kind = KindOf<Target>();
      Component* component = context.ResolveComponent(value, kind);
      if (component == nullptr) {
        return "no component of kind " + KindName(kind) + " at that reference";
      }
      Target* typed = dynamic_cast<Target*>(component);
      if (typed == nullptr) {
        return "the component referenced is not a " + KindName(kind);
      }
      out = Handle<Target>(typed);
      return {};
    }
  } else if constexpr (IsSharedPtr<V>::value) {
    using Target = typename IsSharedPtr<V>::Target;
    static_assert(std::is_base_of_v<DataAsset, Target>, "shared_ptr fields hold data assets");
    if (value.is_null()) {
      out.reset();
      return {};
    }
    if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string()) {
      return "expected an asset reference";
    }
    const std::string path = value["asset"].get<std::string>();
    std::shared_ptr<DataAsset> asset = context.LoadAsset(path);
    if (!asset) {
      return "asset \"" + path + "\" could not be loaded";
    }
    std::shared_ptr<Target> typed = std::dynamic_pointer_cast<Target>(asset);
    if (!typed) {
      return "asset \"" + path + "\" is of the wrong kind";
    }
    out = std::move(typed);
    return {};
  } else if constexpr (IsVector<V>::value) {
    if (!value.is_array()) {
      return "expected an array";
    }
    V elements;
    elements.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      typename IsVector<V>::Element element{};
      std::string error = ApplyValue(element, value[i], context);
      if (!error.empty()) {
        return "element " + std::to_string(i) + ": " + error;
      }
      elements.push_back(std::move(element));
    }
    out = std::move(elements);
    return {};
  } else {
    static_assert(IsRecord<V>(), "unsupported field type");
    return ApplyRecord(&out, typeid(V), value, context);
  }
}

template <typename V>
void VisitValue(V& value, FieldVisitor& visitor) {
  if constexpr (IsHandle<V>::value) {
    visitor.VisitHandle(value.MutableId());
  } else if constexpr (std::is_same_v<V, MethodBinding>) {
    visitor.VisitMethod(value);
  } else if constexpr (IsVector<V>::value) {
    if constexpr (HoldsReferences<typename IsVector<V>::Element>()) {
      for (auto& element : value) {
        VisitValue(element, visitor);
      }
    }
  } else if constexpr (IsRecord<V>()) {
    VisitRecord(&value, typeid(V), visitor);
  }
}

// A field for member `member` of Owner, reached through a pointer to Holder (the component or
// record type; Owner is Holder or one of its bases).
template <typename Holder, typename V, typename Owner>
FieldInfo MakeField(std::string_view name, V Owner::*member) {
  static_assert(std::is_base_of_v<Owner, Holder>, "the member must belong to the registered type");
  FieldInfo field;
  field.name = std::string(name);
  field.type = TypeOf<V>();
  field.apply = [member](void* owner, const nlohmann::json& value, FieldContext& context) {
    return ApplyValue(static_cast<Holder*>(owner)->*member, value, context);
  };
  if constexpr (HoldsReferences<V>()) {
    field.visit = [member](void* owner, FieldVisitor& visitor) {
      VisitValue(static_cast<Holder*>(owner)->*member, visitor);
    };
  }
  return field;
}

}  // namespace field_detail

template <typename R>
class RecordBuilder {
 public:
  explicit RecordBuilder(FieldSet& fields) : fields_(&fields) {}
  template <typename V, typename Owner>
  RecordBuilder& Field(std::string_view name, V Owner::*member) {
    fields_->Add(field_detail::MakeField<R>(name, member));
    return *this;
  }

 private:
  FieldSet* fields_;
};

template <typename R>
RecordBuilder<R> RecordKinds::Register(std::string_view name) {
  static_assert(std::is_default_constructible_v<R>, "records are made with their defaults");
  return RecordBuilder<R>(Ensure(typeid(R), name));
}

}  // namespace kestrel
