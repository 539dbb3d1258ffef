/*
 * Checks which key presses isZoomShortcut claims, given a key value and the modifiers held with
 * it.
 */
#include "src/shell/ZoomLock.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

// The main row and the keypad send different key values for the same sign, so both are listed. The
// equal key is included because on many layouts it carries the plus sign.
TEST(ZoomLock, SwallowsCtrlWithPlusMinusAndZero) {
  const auto ctrl = GDK_CONTROL_MASK;
  const auto ctrlShift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  for (const guint key : {GDK_KEY_plus, GDK_KEY_equal, GDK_KEY_minus, GDK_KEY_0, GDK_KEY_KP_Add,
                          GDK_KEY_KP_Subtract, GDK_KEY_KP_0}) {
    EXPECT_TRUE(isZoomShortcut(key, ctrl)) << key;
  }
  // Ctrl+Shift+= types "+" on most layouts.
  EXPECT_TRUE(isZoomShortcut(GDK_KEY_plus, ctrlShift));
}

// A zoom key needs Ctrl, and Shift alone does not replace it. Ctrl with a key outside the list,
// even another digit such as 1, is left to the page.
TEST(ZoomLock, LeavesOtherKeysAlone) {
  EXPECT_FALSE(isZoomShortcut(GDK_KEY_plus, GdkModifierType{}));
  EXPECT_FALSE(isZoomShortcut(GDK_KEY_minus, GDK_SHIFT_MASK));
  EXPECT_FALSE(isZoomShortcut(GDK_KEY_0, GdkModifierType{}));
  EXPECT_FALSE(isZoomShortcut(GDK_KEY_a, GDK_CONTROL_MASK)); // select all
  EXPECT_FALSE(isZoomShortcut(GDK_KEY_c, GDK_CONTROL_MASK));
  EXPECT_FALSE(isZoomShortcut(GDK_KEY_1, GDK_CONTROL_MASK));
}

} // namespace
} // namespace quillmere
