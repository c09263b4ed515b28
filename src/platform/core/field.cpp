/*
 * Applies JSON values to registered members by name and walks the references those members hold. A
 * FieldSet looks a field up and calls its type-erased apply function, which leads through the
 * header's templates to the helpers at the end here. A record value comes back into ApplyObject
 * through a process-wide table keyed by C++ type, so nested records recurse. Errors travel back as
 * strings, with outer levels prefixing where the fault was; an empty string means success.
 */
#include "platform/core/field.h"

#include <map>

#include "platform/core/component_kind.h"
#include "platform/core/object.h"

namespace kestrel {

void FieldSet::Add(FieldInfo field) {
  // Must come before the moves below, after which field.visit can't be relied on.
  has_references_ = has_references_ || static_cast<bool>(field.visit);
  for (FieldInfo& existing : fields_) {
    if (existing.name == field.name) {
      // A repeated name replaces the field in place and keeps its position, so registering a type
      // twice adds no duplicates.
      existing = std::move(field);
      return;
    }
  }
  fields_.push_back(std::move(field));
}

const FieldInfo* FieldSet::Find(std::string_view name) const {
  for (const FieldInfo& field : fields_) {
    if (field.name == name) {
      return &field;
    }
  }
  return nullptr;
}

std::string FieldSet::Apply(void* owner, std::string_view name, const nlohmann::json& value,
                            FieldContext& context) const {
  const FieldInfo* field = Find(name);
  if (field == nullptr) {
    return "unknown field";
  }
  return field->apply(owner, value, context);
}

std::string FieldSet::ApplyObject(void* owner, const nlohmann::json& object,
                                  FieldContext& context) const {
  if (!object.is_object()) {
    return "expected an object of fields";
  }
  // By default nlohmann objects iterate in key order, so fields apply alphabetically, not as
  // written or registered. Nested faults read like: field "rows": element 2: field "count":
  // expected a whole number.
  for (auto it = object.begin(); it != object.end(); ++it) {
    std::string error = Apply(owner, it.key(), it.value(), context);
    if (!error.empty()) {
      return "field \"" + it.key() + "\": " + error;
    }
  }
  return {};
}

void FieldSet::Visit(void* owner, FieldVisitor& visitor) const {
  for (const FieldInfo& field : fields_) {
    if (field.visit) {
      field.visit(owner, visitor);
    }
  }
}

namespace {

struct RecordEntry {
  std::string name;
  FieldSet fields;
};

// The function-local static is built on first use, so registration works even from another file's
// static initializer. Map nodes don't move, so pointers to an entry's FieldSet survive later
// registrations.
std::map<std::type_index, RecordEntry>& Records() {
  static std::map<std::type_index, RecordEntry> records;
  return records;
}

}  // namespace

// A second call for the same type updates the name but keeps the fields already there.
FieldSet& RecordKinds::Ensure(std::type_index type, std::string_view name) {
  RecordEntry& entry = Records()[type];
  entry.name = std::string(name);
  return entry.fields;
}

const FieldSet* RecordKinds::Find(std::type_index type) {
  auto it = Records().find(type);
  return it == Records().end() ? nullptr : &it->second.fields;
}

const std::string& KindName(const ComponentKind& kind) {
  return kind.name;
}

namespace field_detail {

std::string ApplyNumbers(const nlohmann::json& value, float* out, size_t min_count,
                         size_t max_count) {
  const std::string shape = min_count == max_count
                                ? "an array of " + std::to_string(min_count) + " numbers"
                                : "an array of " + std::to_string(min_count) + " to " +
                                      std::to_string(max_count) + " numbers";
  if (!value.is_array() || value.size() < min_count || value.size() > max_count) {
    return "expected " + shape;
  }
  // Collected here first so that a bad element leaves out untouched; max_count must not exceed 4.
  float numbers[4] = {};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) {
      return "element " + std::to_string(i) + ": expected a number";
    }
    numbers[i] = static_cast<float>(value[i].get<double>());
    // Checked after narrowing: 1e39 is a finite double but becomes infinite as a float.
    if (!std::isfinite(numbers[i])) {
      return "element " + std::to_string(i) + ": number out of range";
    }
  }
  // Writes only as many numbers as were given: for a three-number Color, out[3] keeps the caller's
  // alpha of 1.
  for (size_t i = 0; i < value.size(); ++i) {
    out[i] = numbers[i];
  }
  return {};
}

std::string WholeNumber(const nlohmann::json& value, long double min, long double max,
                        long double& out) {
  long double number = 0;
  if (value.is_number_integer()) {
    // Unsigned values are read as uint64 because they may lie above the int64 maximum.
    number = value.is_number_unsigned() ? static_cast<long double>(value.get<std::uint64_t>())
                                        : static_cast<long double>(value.get<std::int64_t>());
  } else if (value.is_number_float()) {
    number = static_cast<long double>(value.get<double>());
    if (number != std::floor(number)) {
      return "expected a whole number";
    }
  } else {
    return "expected a whole number";
  }
  // The limits come from the member's type, so 300 is refused for an 8-bit unsigned field instead
  // of wrapping to 44.
  if (number < min || number > max) {
    return "number out of range";
  }
  out = number;
  return {};
}

std::string ApplyObjectReference(Handle<Object>& out, const nlohmann::json& value,
                                 FieldContext& context) {
  if (value.is_null()) {
    out.Reset();
    return {};
  }
  // Tested before "template", so "object" wins when both keys are present.
  if (value.is_object() && value.contains("object")) {
    Object* object = context.ResolveObject(value);
    if (object == nullptr) {
      return "no object at that reference";
    }
    out = Handle<Object>(object);
    return {};
  }
  if (value.is_object() && value.contains("template")) {
    if (!value["template"].is_string()) {
      return "expected a template path";
    }
    const std::string path = value["template"].get<std::string>();
    Object* root = context.LoadTemplate(path);
    if (root == nullptr) {
      return "template \"" + path + "\" could not be loaded";
    }
    out = Handle<Object>(root);
    return {};
  }
  return "expected an object or template reference";
}

std::string ApplyMethod(MethodBinding& out, const nlohmann::json& value, FieldContext& context) {
  if (value.is_null()) {
    out = MethodBinding();
    return {};
  }
  if (!value.is_object() || !value.contains("method") || !value["method"].is_string() ||
      !value.contains("target") || !value.contains("kind") || !value["kind"].is_string()) {
    return "expected a method binding {\"method\", \"target\", \"kind\"}";
  }
  const std::string kind_name = value["kind"].get<std::string>();
  const std::string method_name = value["method"].get<std::string>();
  const ComponentKind* kind = ComponentKinds::Find(kind_name);
  if (kind == nullptr) {
    return "unknown kind \"" + kind_name + "\"";
  }
  const MethodInfo* method = kind->FindMethod(method_name);
  if (method == nullptr) {
    return "no bindable method \"" + method_name + "\" on " + kind_name;
  }
  // Rebuilt in the shape of a component reference, so ResolveComponent gets the same form as from
  // a Handle<K> field.
  nlohmann::json reference = {{"component", value["target"]}, {"kind", kind_name}};
  Component* target = context.ResolveComponent(reference, *kind);
  if (target == nullptr) {
    return "no " + kind_name + " on the method's target";
  }
  out = MethodBinding(Handle<Component>(target), method);
  return {};
}

// The type is looked up when a value is applied, so a record may be registered after the field
// that holds it.
std::string ApplyRecord(void* record, std::type_index type, const nlohmann::json& value,
                        FieldContext& context) {
  const FieldSet* fields = RecordKinds::Find(type);
  if (fields == nullptr) {
    return "record type was never registered";
  }
  return fields->ApplyObject(record, value, context);
}

// Record fields get a visitor whatever they contain, so this may find nothing to visit; an
// unregistered type is skipped silently.
void VisitRecord(void* record, std::type_index type, FieldVisitor& visitor) {
  if (const FieldSet* fields = RecordKinds::Find(type)) {
    fields->Visit(record, visitor);
  }
}

}  // namespace field_detail

}  // namespace kestrel
