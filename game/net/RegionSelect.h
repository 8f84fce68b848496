/*
 * The lobby's fourteen region buttons: each drops the current connection and
 * connects to its region of the room service at once, so one press is
 * enough (the client closes the old connection inside the disconnect).
 * Reaching the region's server then joins its lobby again (ConnectToServer).
 * Which server each code reaches is the region file's matter (RegionConfig).
 *
 *   "onClick": [{"object": "Lobby", "component": "RegionSelect", "method": "Japan"}]
 */
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class RegionSelect : public Component {
 public:
  static void describe(TypeBuilder<RegionSelect>& t) {
    t.handler("Asia", &RegionSelect::Asia)
        .handler("Australia", &RegionSelect::Australia)
        .handler("CanadaEast", &RegionSelect::CanadaEast)
        .handler("Europe", &RegionSelect::Europe)
        .handler("India", &RegionSelect::India)
        .handler("Japan", &RegionSelect::Japan)
        .handler("Russia", &RegionSelect::Russia)
        .handler("RussiaEast", &RegionSelect::RussiaEast)
        .handler("SouthAfrica", &RegionSelect::SouthAfrica)
        .handler("SouthAmerica", &RegionSelect::SouthAmerica)
        .handler("SouthKorea", &RegionSelect::SouthKorea)
        .handler("Turkey", &RegionSelect::Turkey)
        .handler("USAEast", &RegionSelect::USAEast)
        .handler("USAWest", &RegionSelect::USAWest);
  }

  void Asia() { connectTo("asia"); }
  void Australia() { connectTo("au"); }
  void CanadaEast() { connectTo("cae"); }
  void Europe() { connectTo("eu"); }
  void India() { connectTo("in"); }
  void Japan() { connectTo("jp"); }
  void Russia() { connectTo("ru"); }
  void RussiaEast() { connectTo("rue"); }
  void SouthAfrica() { connectTo("za"); }
  void SouthAmerica() { connectTo("sa"); }
  void SouthKorea() { connectTo("kr"); }
  void Turkey() { connectTo("tr"); }
  void USAEast() { connectTo("us"); }
  void USAWest() { connectTo("usw"); }

 private:
  void connectTo(std::string_view code);
};

}  // namespace fw
