/*
 * A canvas: the root of a user interface. A screen-overlay canvas covers the
 * screen (its rectangle is the screen divided by its scale, which a
 * CanvasScaler on the same object sets) and is drawn over the scene; a
 * world-space canvas is a rectangle placed in the scene (name tags). Several
 * canvases can be loaded at once: higher sorting orders draw on top and get
 * touches first; equal orders go by the order the canvases were enabled.
 *
 *   auto& ui = world.createObject("HUD");
 *   auto& canvas = ui.addComponent<Canvas>();
 *   canvas.sortingOrder = 10;
 *
 * Only screen-overlay canvases take touches (world-space ones would need a
 * camera to cast from). A modal canvas (an advert, a dialog) takes every
 * touch while it is enabled: the game's raw touch readers (the look pad) see
 * no fingers then (UiSystem::modalShown).
 */
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool modal = false;

  RectTransform& rectTransform() const;
  bool isOverlay() const { return renderMode == CanvasRenderMode::ScreenSpaceOverlay; }
  // Screen pixels per canvas unit (1 for world-space canvases).
  float scaleFactor() const { return scale_; }
  // The nearest enabled canvas at or above `object`, or null.
  static Canvas* of(const SceneObject& object);
  // A canvas below another one takes its place in the parent's layout.
  bool isRoot() const;

  // Sizes and places a root overlay canvas over the screen.
  void fitToScreen(Vec2 screenSize);
  uint64_t enableSerial() const { return serial_; }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Canvas>& t);

 private:
  float scale_ = 1;
  uint64_t serial_ = 0;
};

}  // namespace fw
