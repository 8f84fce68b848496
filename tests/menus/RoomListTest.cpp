// The lobby's room list against the records a room-list update carries: rows
// added, the first of a name removed, cleared rows never touched again.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/VerticalLayout.h"
#include "game/net/RoomListingsMenu.h"
#include "game/net/removechild.h"

namespace fw {
namespace {

class RoomList : public ::testing::Test {
 protected:
  RoomList() : scope_(world_) {
    world_.log().setStderrEnabled(false);
    world_.loadScene("MainMenu");
    // The lobby is switched off until the player goes online.
    lobby().setActive(true);
    menu_ = world_.findFirst<RoomListingsMenu>();
  }

  SceneObject& lobby() {
    for (Transform* child : world_.findByName("Menu")->transform().children())
      if (child->object().name() == "Lobby") return child->object();
    throw std::runtime_error("no lobby");
  }

  void update(std::vector<std::pair<std::string, bool>> records) {
    std::vector<RoomRecord> rooms;
    for (auto& [name, removed] : records) rooms.push_back({.name = name, .removedFromList = removed});
    menu_->onRoomListUpdate(rooms);
    // Destroyed rows go at the end of a frame; the next lays out without them.
    world_.step(1.0 / 60);
    world_.step(1.0 / 60);
  }

  // Names of the rows on screen, top to bottom.
  std::vector<std::string> shown() {
    std::vector<std::string> names;
    for (Transform* row : menu_->_content->transform().children())
      if (!row->object().destroyRequested())
        names.push_back(row->object().getComponent<RoomListing>()->RoomInfo().name);
    return names;
  }

  World world_;
  World::Scope scope_;
  RoomListingsMenu* menu_ = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(RoomList, RecordsAddRowsAndARemovalTakesTheFirstOfThatExactName) {
  ASSERT_NE(menu_, nullptr);
  update({{"Evening", false}, {"Kites", false}, {"Evening", false}});
  EXPECT_EQ(shown(), (Names{"Evening", "Kites", "Evening"})) << "a room reported again gets a further row";
  EXPECT_EQ(menu_->listings().size(), 3u);

  update({{"evening", true}, {"Nowhere", true}});
  EXPECT_EQ(shown(), (Names{"Evening", "Kites", "Evening"})) << "names compare exactly";

  update({{"Evening", true}});
  EXPECT_EQ(shown(), (Names{"Kites", "Evening"}));
  const RoomListing* second = menu_->listings().back().get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->_text->text(), "Evening");
  EXPECT_EQ(second->object().name(), "Row(Clone)");
}

TEST_F(RoomList, RowsAreStackedUnderTheListAndShowNamesLiterally) {
  update({{"<b>Bold</b>", false}, {"Two", false}});
  const auto& rows = menu_->listings();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->_text->text(), "<b>Bold</b>");
  EXPECT_FALSE(rows[0]->_text->richText);
  const float first = rows[0]->object().transform().position().y;
  const float second = rows[1]->object().transform().position().y;
  EXPECT_GT(first, second + 40) << "the second row sits below the first";
}

TEST_F(RoomList, RowsThatDoNotFitTheListAreHiddenUntilThereIsRoom) {
  std::vector<std::pair<std::string, bool>> many;
  for (int i = 0; i < 12; ++i) many.push_back({"Room" + std::to_string(i), false});
  update(many);
  const auto shownRows = [&] {
    int n = 0;
    for (const auto& row : menu_->listings()) n += row->object().getComponent<CanvasGroup>()->isShown();
    return n;
  };
  const int fit = shownRows();
  EXPECT_GT(fit, 4);
  EXPECT_LT(fit, 12);
  EXPECT_TRUE(menu_->listings().front()->object().getComponent<CanvasGroup>()->isShown());
  EXPECT_FALSE(menu_->listings().back()->object().getComponent<CanvasGroup>()->isShown());
  update({{"Room0", true}, {"Room1", true}});
  EXPECT_EQ(shownRows(), std::min(fit, 10)) << "the rows below move up and show";
}

TEST_F(RoomList, AListLongerThanThePanelScrollsWithItsBar) {
  std::vector<std::pair<std::string, bool>> many;
  for (int i = 0; i < 20; ++i) many.push_back({"Room" + std::to_string(i), false});
  update(many);
  auto* layout = menu_->_content->getComponent<VerticalLayout>();
  ASSERT_NE(layout, nullptr);
  Scrollbar* bar = layout->scrollbar.get();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->object().activeInHierarchy()) << "shown while the list overflows";
  EXPECT_GT(bar->size(), 0.2f);
  EXPECT_LT(bar->size(), 0.8f);
  const auto isShown = [](const Ref<RoomListing>& row) { return row->object().getComponent<CanvasGroup>()->isShown(); };
  const auto& rows = menu_->listings();
  ASSERT_TRUE(isShown(rows.front()));
  ASSERT_FALSE(isShown(rows.back()));

  bar->setValue(1);
  world_.step(1.0 / 60);
  EXPECT_FALSE(isShown(rows.front())) << "scrolled past";
  EXPECT_TRUE(isShown(rows.back())) << "the last room can be reached";
  const float lastBottom = rows.back()->object().getComponent<RectTransform>()->worldRect().min().y;
  const float panelBottom = menu_->_content->getComponent<RectTransform>()->worldRect().min().y;
  EXPECT_GE(lastBottom, panelBottom - 0.5f) << "and sits inside the panel";

  std::vector<std::pair<std::string, bool>> gone;
  for (int i = 0; i < 17; ++i) gone.push_back({"Room" + std::to_string(i), true});
  update(gone);
  EXPECT_FALSE(bar->object().activeSelf()) << "three rooms fit: no bar";
  for (const auto& row : menu_->listings()) EXPECT_TRUE(isShown(row));
}

TEST_F(RoomList, ClearingDestroysTheRowsAndLaterRecordsNeverTouchThem) {
  update({{"Evening", false}, {"Kites", false}});
  world_.findByName("Content")->getComponent<removechild>()->destroylistroom();
  // A removal in the same frame as the clear: the row is already going.
  update({{"Evening", true}});
  EXPECT_EQ(shown(), Names{});
  update({{"Kites", true}, {"Dawn", false}});
  EXPECT_EQ(shown(), Names{"Dawn"});
  EXPECT_EQ(menu_->listings().size(), 1u) << "the cleared rows' entries are dropped";
}

}  // namespace
}  // namespace fw
