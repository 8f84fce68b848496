/*
 * Building a user interface in code, for the overlays that kits put up over
 * any scene (an advert, a dialog): a screen canvas laid out for 1280 × 720
 * and scaled to the window, and the elements placed in it by anchors.
 *
 *   SceneObject& root = makeScreenCanvas(world, "Dialog", 900, true);
 *   SceneObject& panel = makeElement(root, "Panel", {0.2f, 0.1f}, {0.8f, 0.9f});
 *   addImage(panel, {0, 0, 0, 0.8f});
 *   makeLabel(panel, "Title", "Terms of Service", 36, Color::white(), {0, 0.8f}, {1, 1});
 *   makeButton(panel, "Accept", "Accept", {0.6f, 0}, {1, 0.15f}, [] { ... });
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/TextAnchor.h"

namespace fw {

class Button;
class Image;
class SceneObject;
class Sprite;
class Text;
class World;

// A root screen-overlay canvas kept through scene loads; a modal one takes
// every touch (Canvas::modal).
SceneObject& makeScreenCanvas(World& world, const std::string& name, int sortingOrder, bool modal);
// A child element spanning the anchors' box of its parent, grown by `margin`
// canvas units on each side (negative: inset).
SceneObject& makeElement(SceneObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                         float margin = 0);
Image& addImage(SceneObject& element, Color color, std::shared_ptr<const Sprite> sprite = nullptr,
                bool takesTouches = true);
Text& makeLabel(SceneObject& parent, const std::string& name, const std::string& text, int fontSize, Color color,
                Vec2 anchorMin, Vec2 anchorMax, TextAnchor alignment = TextAnchor::MiddleCenter);
// A button with a background and a centred label; `clicked` runs on its click.
Button& makeButton(SceneObject& parent, const std::string& name, const std::string& label, Vec2 anchorMin,
                   Vec2 anchorMax, std::function<void()> clicked, Color background = {0.2f, 0.27f, 0.52f, 0.95f});

}  // namespace fw
