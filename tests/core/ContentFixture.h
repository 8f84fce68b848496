// A throwaway content folder for loader tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/World.h"

namespace fw {

class ContentFixture : public ::testing::Test {
 protected:
  ContentFixture() {
    // Process id plus test name keeps test processes that run side by side out of each other's
    // folder.
    root = std::filesystem::temp_directory_path() / ("fw-content-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier run under the same id would leak files into this test.
    std::filesystem::remove_all(root);
    for (const char* d : {"templates", "scenes", "resources", "project"}) std::filesystem::create_directories(root / d);
    write("project/tags_and_layers.json", R"({"tags": ["tebakanbakar", "Terrain"], "layers": {"8": "Target"}})");
  }
  ~ContentFixture() override { std::filesystem::remove_all(root); }

  void write(const std::string& relative, const std::string& text) { std::ofstream(root / relative) << text; }
  World& makeWorld() {
    // A second call destroys the previous World, so references and objects taken from it must not
    // be used afterwards.
    world = std::make_unique<World>(WorldOptions{.contentRoot = root});
    return *world;
  }

  std::filesystem::path root;
  std::unique_ptr<World> world;
};

}  // namespace fw
