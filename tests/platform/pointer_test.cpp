// The pointer queue: what is queued, what a read that drops events leaves, and the
// bound against a host that floods it.
#include "platform/pointer/pointer.h"

#include <gtest/gtest.h>

namespace {

using Kind = PointerEvent::Kind;
constexpr PointerButton primary = PointerButton::primary;
constexpr PointerButton secondary = PointerButton::secondary;

class PointerQueue : public ::testing::Test {
 protected:
  void SetUp() override { resetPointer(); }
  void TearDown() override { resetPointer(); }
};

TEST_F(PointerQueue, KeepsEventsInOrderButHovering) {
  deliverPointerPress(1, 2, primary);
  deliverPointerMove(5, 6, PointerButton::none);  // hovering: not queued
  deliverPointerMove(-3, 250, primary);           // a drag off the picture keeps its position
  deliverPointerRelease(-3, 250, primary);
  deliverPointerWheel(0);                         // no turn
  deliverPointerWheel(-2);
  const struct {
    Kind kind;
    int x, y;
    PointerButton button;
    int steps;
  } expected[] = {{Kind::press, 1, 2, primary, 0},
                  {Kind::move, -3, 250, primary, 0},
                  {Kind::release, -3, 250, primary, 0},
                  {Kind::wheel, 0, 0, PointerButton::none, -2}};
  for (const auto& e : expected) {
    const auto event = takePointerEvent();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, e.kind);
    EXPECT_EQ(event->x, e.x);
    EXPECT_EQ(event->y, e.y);
    EXPECT_EQ(event->button, e.button);
    EXPECT_EQ(event->wheelSteps, e.steps);
  }
  EXPECT_FALSE(pointerEventWaiting());
}

// A dialog's read drops the events; a release of the last button pressed or held
// stands in for them, so that the edit loop ends its drag; a wheel turn alone leaves
// nothing.
TEST_F(PointerQueue, DroppingLeavesOneReleaseForADrag) {
  deliverPointerMove(10, 10, primary);
  deliverPointerPress(20, 20, secondary);
  deliverPointerMove(30, 30, secondary);
  deliverPointerWheel(1);
  dropPointerEvents();
  const auto event = takePointerEvent();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->kind, Kind::release);
  EXPECT_EQ(event->button, secondary);
  EXPECT_FALSE(pointerEventWaiting());

  deliverPointerWheel(3);
  dropPointerEvents();
  EXPECT_FALSE(pointerEventWaiting());
}

// A flood of moves fills the queue; the moves after that take the last one's place,
// so that the drag still ends where the pointer went.
TEST_F(PointerQueue, AFullQueueKeepsTheLatestMove) {
  deliverPointerPress(0, 0, primary);
  for (int i = 1; i <= 1000; ++i) deliverPointerMove(i, i, primary);
  int taken = 0;
  PointerEvent last{Kind::press};
  while (const auto event = takePointerEvent()) {
    last = *event;
    ++taken;
  }
  EXPECT_LT(taken, 1000);
  EXPECT_EQ(last.kind, Kind::move);
  EXPECT_EQ(last.x, 1000);
}

}  // namespace
