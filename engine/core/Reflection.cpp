/*
 * Fills and searches the table of types that registerType() builds, one TypeInfo per class.
 * Registration hands a described TypeInfo to the single TypeRegistry, which owns it from then on.
 * Lookups are linear scans that return a pointer into the table, or null when nothing matches.
 * Objects made through create() also learn their type there.
 */
#include "engine/core/Reflection.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Component.h"

namespace fw {

std::shared_ptr<Reflected> TypeInfo::create() const {
  auto r = factory_();
  // The factory only default-constructs the object, so its link back to this TypeInfo is set here.
  r->type_ = this;
  return r;
}

const FieldInfo* TypeInfo::field(std::string_view name) const {
  for (const auto& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const RemoteCallInfo* TypeInfo::remoteCall(std::string_view name) const {
  for (const auto& r : remoteCalls_) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

const RemoteCallInfo* TypeInfo::handler(std::string_view name) const {
  for (const auto& h : handlers_) {
    if (h.name == name) return &h;
  }
  return nullptr;
}

const RoutineInfo* TypeInfo::routine(std::string_view name) const {
  for (const auto& r : routines_) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

bool TypeInfo::hasReferences() const {
  for (const auto& f : fields_) {
    if (f.remap) return true;
  }
  return false;
}

// Only described fields carry over; other members keep the values the constructor gave them.
std::shared_ptr<Reflected> TypeInfo::cloneFields(const Reflected& from) const {
  auto copy = create();
  for (const auto& f : fields_) f.copy(from, *copy);
  return copy;
}

void TypeInfo::addField(FieldInfo f) {
  for (auto& existing : fields_) {
    if (existing.name == f.name) return void(existing = std::move(f));
  }
  fields_.push_back(std::move(f));
}

// Appended last because fromAnyPlayer() changes the senders of the last entry.
void TypeInfo::addRemoteCall(RemoteCallInfo r) { remoteCalls_.push_back(std::move(r)); }
void TypeInfo::addHandler(RemoteCallInfo h) { handlers_.push_back(std::move(h)); }
void TypeInfo::addRoutine(RoutineInfo r) { routines_.push_back(std::move(r)); }

std::unique_ptr<TypeInfo> TypeInfo::make(std::string name, TypeKind kind, std::type_index cppType) {
  return std::make_unique<TypeInfo>(std::move(name), kind, cppType);
}

TypeRegistry& TypeRegistry::instance() {
  // Built on first use, so static initialisers in other source files can register types in any
  // order.
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> info) {
  if (find(info->name())) {
    // Two classes with one name would make content files ambiguous.
    std::fprintf(stderr, "fatal: two component or resource types are both named \"%s\"\n", info->name().c_str());
    std::abort();
  }
  // The list holds pointers, so the returned reference stays valid when the vector grows; TypeSlot
  // keeps that address.
  types_.push_back(std::move(info));
  return *types_.back();
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (const auto& t : types_) {
    if (t->name() == name) return t.get();
  }
  return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  for (const auto& t : types_) {
    if (t->cppType() == type) return t.get();
  }
  return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

}  // namespace fw
