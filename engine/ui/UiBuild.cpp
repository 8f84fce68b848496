#include "engine/ui/UiBuild.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fw {

SceneObject& makeScreenCanvas(World& world, const std::string& name, int sortingOrder, bool modal) {
  SceneObject& root = world.createObject(name);
  RectTransform::of(root);
  auto& scaler = root.addComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = Vec2(1280, 720);
  scaler.matchWidthOrHeight = 0.5f;
  auto& canvas = root.addComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  canvas.modal = modal;
  world.keepAcrossSceneLoads(root);
  return root;
}

SceneObject& makeElement(SceneObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, float margin) {
  SceneObject& o = parent.world().createObject(name, &parent);
  RectTransform& rt = RectTransform::of(o);
  rt.setAnchors(anchorMin, anchorMax);
  rt.setAnchoredPosition(Vec2(0));
  rt.setSizeDelta(Vec2(2 * margin));
  return o;
}

Image& addImage(SceneObject& element, Color color, std::shared_ptr<const Sprite> sprite, bool takesTouches) {
  auto& image = element.addComponent<Image>();
  image.setColor(color);
  if (sprite) image.setSprite(std::move(sprite));
  image.setRaycastTarget(takesTouches);
  return image;
}

Text& makeLabel(SceneObject& parent, const std::string& name, const std::string& text, int fontSize, Color color,
                Vec2 anchorMin, Vec2 anchorMax, TextAnchor alignment) {
  SceneObject& o = makeElement(parent, name, anchorMin, anchorMax);
  auto& label = o.addComponent<Text>();
  label.setText(text);
  label.fontSize = fontSize;
  label.setColor(color);
  label.alignment = alignment;
  label.richText = false;
  label.setRaycastTarget(false);
  return label;
}

Button& makeButton(SceneObject& parent, const std::string& name, const std::string& label, Vec2 anchorMin,
                   Vec2 anchorMax, std::function<void()> clicked, Color background) {
  SceneObject& o = makeElement(parent, name, anchorMin, anchorMax);
  addImage(o, background, Sprite::rounded(64, 64, 14)).type = ImageType::Sliced;
  auto& button = o.addComponent<Button>();
  button.onClick().addListener(std::move(clicked));
  makeLabel(o, "Label", label, 26, Color::white(), Vec2(0), Vec2(1));
  return button;
}

}  // namespace fw
