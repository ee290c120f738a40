#include <gtest/gtest.h>

#include <string>

#include "simulator/BoardScreen.h"
#include "simulator/CarModel.h"

namespace {

TEST(BoardScreenTest, TypingAnswersWrappingAndScrolling) {
    BoardScreen screen;
    for (char c : std::string("10 LEX\b\bED 1\r\n")) {
        screen.type(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(screen.row(0), "10 LED 1");
    for (char c : std::string("LIST")) {
        screen.type(static_cast<unsigned char>(c));
    }
    screen.print("OK");  // an answer starts on a line of its own
    EXPECT_EQ(screen.row(1), "LIST");
    EXPECT_EQ(screen.row(2), "OK");
    EXPECT_EQ(screen.cursorRow(), 3);

    for (int i = 0; i < BoardScreen::kColumns + 3; ++i) {
        screen.type('x');
    }
    EXPECT_EQ(screen.row(3), std::string(BoardScreen::kColumns, 'x'));
    EXPECT_EQ(screen.row(4), "xxx");

    const unsigned long before = screen.revision();
    for (int i = 0; i < BoardScreen::kRows; ++i) {
        screen.print("line " + std::to_string(i));
    }
    EXPECT_GT(screen.revision(), before);
    EXPECT_EQ(screen.row(BoardScreen::kRows - 2), "line 23");
    EXPECT_EQ(screen.row(BoardScreen::kRows - 1), "");
    screen.type(0x1b);
    screen.type(0x04);
    EXPECT_EQ(screen.row(BoardScreen::kRows - 1), "");
}

TEST(CarModelTest, TheMotorCardsOutputsDriveAndTurnIt) {
    struct Case {
        int outputs;
        bool moves;
        int direction;  // sign of the forward distance
        int turn;       // sign of the heading change, counter-clockwise positive
    } cases[] = {
        {33, true, 1, 0},    // forward
        {18, true, -1, 0},   // back
        {0, false, 0, 0},    // stop
        {34, false, 0, 1},   // spin left
        {17, false, 0, -1},  // spin right
        {32, true, 1, 1},    // turn left on the right wheel
        {1, true, 1, -1},    // turn right on the left wheel
        {16, true, -1, -1},  // back left
    };
    for (const Case& c : cases) {
        CarModel car(1000, 1000);
        car.drive(c.outputs, 0.5);
        const double moved = c.direction == 0 ? std::abs(car.y()) : car.y() * c.direction;
        if (c.moves) {
            EXPECT_GT(moved, 5) << "OUT " << c.outputs;
        } else {
            EXPECT_NEAR(car.x(), 0, 1e-9) << "OUT " << c.outputs;
            EXPECT_NEAR(car.y(), 0, 1e-9) << "OUT " << c.outputs;
        }
        EXPECT_EQ((car.heading() > 1e-9) - (car.heading() < -1e-9), c.turn) << "OUT " << c.outputs;
    }
}

TEST(CarModelTest, ACarLeavingTheTrackComesBackAtTheOtherSide) {
    CarModel car(100, 100);
    car.drive(33, 1.0);  // 60 points up from the middle: past the top edge at 50
    EXPECT_NEAR(car.y(), -40, 1e-6);
    car.reset();
    EXPECT_EQ(car.y(), 0);
}

}  // namespace
