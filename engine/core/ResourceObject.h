/*
 * Resources: data records loaded by name from content/resources/NAME.json,
 * such as the input settings or the game's ammunition database. A resource
 * class derives from ResourceObject and registers its fields like a
 * component does.
 *
 *   // content/resources/MobileInputSettings.json
 *   { "type": "bl_MobileInputSettings", "fireButtonName": "Fire" }
 *
 *   auto settings = world.content().resource<bl_MobileInputSettings>("MobileInputSettings");
 */
#pragma once

#include "engine/core/Component.h"

namespace fw {

class ResourceObject : public Reflected {
 public:
  ~ResourceObject() override = default;
  const std::string& resourceName() const { return resourceName_; }

 private:
  friend class ContentLibrary;
  std::string resourceName_;
};

}  // namespace fw
