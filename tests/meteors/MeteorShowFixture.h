// The world meteor with its paired button, the spot where it lands and the
// crater it leaves, as one template that every test world (and every peer)
// places the same way, with a small sky opening and burst.
#pragma once

#include <string>

namespace fw {

inline const std::string kShowTemplate = R"({"objects": [{"name": "Show", "components": [], "children": [
  {"name": "Spot", "position": [10, 0, 5], "components": []},
  {"name": "Crater", "active": false, "components": []},
  {"name": "Tombol", "components": [{"type": "NetworkingView", "viewId": 41},
    {"type": "DelayToko", "objectToActivate": {"object": "Show/Hitung"}, "objectToActivateCall": {"object": "Show/Tiba"},
     "delay": 1, "CountDownTime": 0, "countDownDisplay": {"object": "Show/Hitung/Angka"},
     "MeteorObjek": {"object": "Show/Meteor"}}]},
  {"name": "Hitung", "components": [{"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": false}],
   "children": [{"name": "Angka", "components": [{"type": "Text"}]}]},
  {"name": "Tiba", "components": [{"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": false}]},
  {"name": "Meteor", "active": false, "tag": "meteor", "position": [-300, 290, 50], "components": [
    {"type": "NetworkingView", "viewId": 40},
    {"type": "MeteorMeledak", "tampilkancall": {"object": "Show/Tombol"}, "Spawnpoint": {"object": "Show/Spot"},
     "meteormeledak": "Burst", "objek": {"object": "Show/Crater"},
     "audiometeormeledak": "sounds/meteor_burst.ogg", "lubangawan": "Opening"},
    {"type": "MeteorFall", "target": {"object": "Show/Spot"}, "duration": 9.2}]}]}]})";

inline const std::string kOpeningTemplate = R"({"objects": [{"name": "Opening", "components": []}]})";
inline const std::string kBurstTemplate = R"({"objects": [{"name": "Burst", "components": []}]})";

}  // namespace fw
