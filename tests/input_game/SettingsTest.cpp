/*
 * Checks the shared settings record: its default values, and that the registry's setters write
 * into that same record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputWorld.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MobileInputSettings.h"

namespace fw {
namespace {

class SettingsTest : public InputWorld {};

TEST_F(SettingsTest, TheShippedRecordHasTheDefaultsAndNoKeyboardPath) {
  bl_MobileInputSettings* s = bl_MobileInputSettings::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, bl_MobileInputSettings::Instance());
  EXPECT_TRUE(s->m_UseKeyboardOnEditor);
  // The method answers false although the field above is true, so the field alone doesn't decide
  // it.
  EXPECT_FALSE(s->UseKeyboardOnEditor());
  EXPECT_FLOAT_EQ(s->touchPadVerticalSensitivity, 2);
  EXPECT_FLOAT_EQ(s->touchPadHorizontalSensitivity, 2);
  EXPECT_FALSE(s->useAutoFire);
  EXPECT_FLOAT_EQ(s->waitBeforeFire, 1);
  EXPECT_FLOAT_EQ(s->viewDetectionRange, 50);
  EXPECT_EQ(s->detectRate, 10);

  // The registry's switches write the record (the horizontal sensitivity only).
  bl_MobileInput::TouchPadSensitivity(5);
  bl_MobileInput::EnableAutoFire(true);
  EXPECT_FLOAT_EQ(s->touchPadHorizontalSensitivity, 5);
  // Still the default of 2, since TouchPadSensitivity(5) changes one axis.
  EXPECT_FLOAT_EQ(s->touchPadVerticalSensitivity, 2);
  // Without an argument the call reads the flag set above.
  EXPECT_TRUE(bl_MobileInput::EnableAutoFire());
}

}  // namespace
}  // namespace fw
