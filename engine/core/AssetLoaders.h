/*
 * Loaders for files that are not JSON content: meshes, clips, textures,
 * fonts. A layer registers one loader per asset type; fields of type Asset<T>
 * and ContentLibrary::asset<T>() then load through it, once per file.
 *
 *   static const bool registered = AssetLoaders::add<AudioClip>("audio clip",
 *       [](const std::filesystem::path& file, std::string& error) { ... });
 */
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace fw {

class AssetLoaders {
 public:
  using Loader = std::function<std::shared_ptr<const void>(const std::filesystem::path& file, std::string& error)>;

  template <class T>
  static bool add(std::string kindName,
                  std::function<std::shared_ptr<const T>(const std::filesystem::path&, std::string&)> load) {
    return addLoader(
        std::type_index(typeid(T)), std::move(kindName),
        [load](const std::filesystem::path& f, std::string& e) -> std::shared_ptr<const void> { return load(f, e); });
  }

  static bool addLoader(std::type_index type, std::string kindName, Loader loader);
  // Null when no loader is registered for the type.
  static const Loader* find(std::type_index type);
  static std::string kindName(std::type_index type);
};

}  // namespace fw
