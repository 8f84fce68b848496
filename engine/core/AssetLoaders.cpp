/*
 * Keeps a process-wide table from asset type to its loader and readable name, where registering a
 * type again replaces its entry.
 */
#include "engine/core/AssetLoaders.h"

#include <map>

namespace fw {

namespace {
struct Entry {
  std::string kind;
  AssetLoaders::Loader loader;
};
std::map<std::type_index, Entry>& table() {
  // Built on first use, so loaders can register from static initialisers whatever order those run
  // in.
  static std::map<std::type_index, Entry> t;
  return t;
}
}  // namespace

bool AssetLoaders::addLoader(std::type_index type, std::string kindName, Loader loader) {
  table()[type] = Entry{std::move(kindName), std::move(loader)};
  return true;
}

const AssetLoaders::Loader* AssetLoaders::find(std::type_index type) {
  auto it = table().find(type);
  return it == table().end() ? nullptr : &it->second.loader;
}

std::string AssetLoaders::kindName(std::type_index type) {
  auto it = table().find(type);
  return it == table().end() ? std::string(type.name()) : it->second.kind;
}

}  // namespace fw
