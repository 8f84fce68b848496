/*
 * The name tag over a player: on copies owned by other peers it shows the
 * owner's nick name (as text, never as markup); the owner's own copy keeps
 * the text the template gives it.
 *
 *   {"type": "Name", "nametext": {"object": "Player/NameTag", "component": "TextMesh"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/TextMesh.h"

namespace fw {

class Name : public Component {
 public:
  Ref<TextMesh> nametext;

  static void describe(TypeBuilder<Name>& t) { t.field("nametext", &Name::nametext); }

  void onFirstFrame() override;
};

}  // namespace fw
