/*
 * Feeds raw SDL mouse, wheel and finger events through an InputMapper with a fixed letterbox and
 * checks what the engine's touch and mouse listeners report. The fixture registers one listener of
 * each kind and logs every callback as text in design points. feed returns and clears that log
 * after each batch. The tests cover the left button acting as touch 0, other buttons reaching only
 * mouse listeners, wheel sign, fingers getting ids of their own, SDL's synthetic mouse and touch
 * events being dropped, and cancellation, whether by call or by the window losing focus.
 */
#include "engine/events/InputMapper.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/DummyWindow.h"
#include "engine/core/Director.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

// Rounds coordinates to whole points with %.0f, so logs compare as plain strings.
std::string describe(const char* phase, int id, Vec2 at) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %d %.0f,%.0f", phase, id, static_cast<double>(at.x),
                  static_cast<double>(at.y));
    return text;
}

// Records what the engine's listeners hear, as "began 0 512,384" and
// "mouse down 2 10,20", with the input mapped through an 832 by 384 window:
// design area 512 pixels wide from x = 160, half a pixel per point.
class InputMapping : public ::testing::Test {
  protected:
    void SetUp() override {
        harness_.runScene();
        // Design y points up: window y 0 maps to design y 768, and window y 384 maps to 0.
        mapper_.setLetterbox(Letterbox(Size(1024, 768), Size(832, 384), Size(832, 384)));
        EventDispatcher* dispatcher = harness_.director().getEventDispatcher();
        auto* touches = EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so the moved, ended and cancelled calls follow for it.
        touches->onTouchBegan = [this](Touch* t, Event*) {
            log_.push_back(describe("began", t->getId(), t->getLocation()));
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) {
            log_.push_back(describe("moved", t->getId(), t->getLocation()));
        };
        touches->onTouchEnded = [this](Touch* t, Event*) {
            log_.push_back(describe("ended", t->getId(), t->getLocation()));
        };
        touches->onTouchCancelled = [this](Touch* t, Event*) {
            log_.push_back(describe("cancelled", t->getId(), t->getLocation()));
        };
        // Both listeners use fixed priority 1, so they need no node.
        dispatcher->addEventListenerWithFixedPriority(touches, 1);
        auto* mouse = EventListenerMouse::create();
        mouse->onMouseDown = [this](EventMouse* e) {
            log_.push_back(describe("mouse down", static_cast<int>(e->getMouseButton()), e->getLocation()));
        };
        mouse->onMouseUp = [this](EventMouse* e) {
            log_.push_back(describe("mouse up", static_cast<int>(e->getMouseButton()), e->getLocation()));
        };
        mouse->onMouseScroll = [this](EventMouse* e) {
            char text[96];
            std::snprintf(text, sizeof text, "scroll %.0f,%.0f by %.1f,%.1f",
                          static_cast<double>(e->getCursorX()), static_cast<double>(e->getCursorY()),
                          static_cast<double>(e->getScrollX()), static_cast<double>(e->getScrollY()));
            log_.push_back(text);
        };
        dispatcher->addEventListenerWithFixedPriority(mouse, 1);
    }

    // Device 0 is a real mouse; passing SDL_TOUCH_MOUSEID marks the mouse events SDL makes from
    // touches.
    static SDL_Event button(Uint32 type, Uint8 which, int x, int y, Uint32 device = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        event.button.which = device;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event motion(int x, int y, Uint32 device = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.which = device;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    // Finger coordinates are fractions of the window. For example, x 0.25 is window pixel 208,
    // which is 48 past the design edge and therefore 96 design points.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = device;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    // Sets both the whole and the precise y. The default position is the window's middle, which is
    // design (512,384).
    static SDL_Event wheel(float y, bool flipped, int x = 416, int at = 192, Uint32 device = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.which = device;
        event.wheel.y = static_cast<Sint32>(y);
        event.wheel.preciseY = y;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        event.wheel.mouseX = x;
        event.wheel.mouseY = at;
        return event;
    }

    // Each event goes to the mapper in order, and the log is taken out and emptied so each check
    // sees only its own batch.
    std::vector<std::string> feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& event : events) {
            mapper_.handleEvent(event);
        }
        return std::exchange(log_, {});
    }

    HeadlessHarness harness_;
    InputMapper mapper_;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

// A press at (160,0) becomes design (0,768), the move to the middle becomes (512,384), and the
// release at (672,384) becomes (1024,0). Each press or release logs as a touch before the mouse
// event.
TEST_F(InputMapping, TheLeftButtonIsTouchZeroInDesignPoints) {
    // Window (160, 0) is the design area's top-left corner; (416, 192) its middle.
    EXPECT_EQ(feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 0), motion(416, 192),
                    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 672, 384)}),
              (Log{"began 0 0,768", "mouse down 0 0,768", "moved 0 512,384", "ended 0 1024,0",
                   "mouse up 0 1024,0"}));
    // Moving without the button is no touch.
    EXPECT_EQ(feed({motion(416, 192)}), Log{});
}

TEST_F(InputMapping, OtherButtonsReachOnlyMouseListeners) {
    // Middle logs as button 2 and right as button 1, and the right press at (160,384) maps to
    // (0,0); X1 produces nothing at all.
    EXPECT_EQ(feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 416, 192),
                    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 416, 192),
                    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 160, 384),
                    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1)}),
              (Log{"mouse down 2 512,384", "mouse up 2 512,384", "mouse down 1 0,0"}));
}

TEST_F(InputMapping, TheWheelTurnedAwayFromTheUserScrollsNegative) {
    // An unflipped wheel y of 1 reports -1 and -2 reports 2, while a flipped 1 reports 1. The last
    // wheel, at window (160,384), reports at design (0,0).
    EXPECT_EQ(feed({wheel(1, false), wheel(-2, false), wheel(1, true), wheel(0.5f, false, 160, 384)}),
              (Log{"scroll 512,384 by 0.0,-1.0", "scroll 512,384 by 0.0,2.0", "scroll 512,384 by 0.0,1.0",
                   "scroll 0,0 by 0.0,-0.5"}));
}

TEST_F(InputMapping, FingersAreTouchesOfTheirOwnSoTwoCanPinch) {
    // Fingers 100 and 200 become touches 1 and 2; x 0.75 is window pixel 624, which gives design
    // (624 - 160) * 2 = 928.
    EXPECT_EQ(
        feed({finger(SDL_FINGERDOWN, 100, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 200, 0.75f, 0.5f),
              finger(SDL_FINGERMOTION, 100, 0.5f, 0.5f), finger(SDL_FINGERUP, 200, 0.75f, 0.5f),
              finger(SDL_FINGERUP, 100, 0.5f, 0.5f)}),
        (Log{"began 1 96,384", "began 2 928,384", "moved 1 512,384", "ended 2 928,384", "ended 1 512,384"}));
    // The mouse keeps touch 0 while fingers are down, and a finger's id is
    // free again once it lifts.
    EXPECT_EQ(
        feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 416, 192), finger(SDL_FINGERDOWN, 300, 0.5f, 0.5f),
              finger(SDL_FINGERUP, 300, 0.5f, 0.5f), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 416, 192)}),
        (Log{"began 0 512,384", "mouse down 0 512,384", "began 1 512,384", "ended 1 512,384",
             "ended 0 512,384", "mouse up 0 512,384"}));
    // Moves and lifts of fingers never seen down are ignored.
    EXPECT_EQ(feed({finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), finger(SDL_FINGERUP, 9, 0.5f, 0.5f)}), Log{});
}

TEST_F(InputMapping, SdlsImitationsOfTheMouseByAFingerAndBackAreDropped) {
    // Mouse events from SDL_TOUCH_MOUSEID and fingers from SDL_MOUSE_TOUCHID are SDL's imitations
    // and produce no listener calls.
    EXPECT_EQ(feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 416, 192, SDL_TOUCH_MOUSEID),
                    motion(420, 192, SDL_TOUCH_MOUSEID),
                    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 420, 192, SDL_TOUCH_MOUSEID),
                    wheel(1, false, 416, 192, SDL_TOUCH_MOUSEID),
                    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)}),
              Log{});
    // One real finger, with the mouse events SDL makes from it, is one touch.
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
                    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 416, 192, SDL_TOUCH_MOUSEID),
                    finger(SDL_FINGERUP, 5, 0.5f, 0.5f),
                    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 416, 192, SDL_TOUCH_MOUSEID)}),
              (Log{"began 1 512,384", "ended 1 512,384"}));
}

TEST_F(InputMapping, CancellingEndsEveryTouchInProgressAndTheButtonsReleaseIsThenNoTouch) {
    // The mouse is held and moved to window (160,192), design (0,384), while a finger is down at
    // (928,384).
    feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 416, 192), motion(160, 192),
          finger(SDL_FINGERDOWN, 1, 0.75f, 0.5f)});
    mapper_.cancelTouches();
    // The two cancellations may arrive in either order, so the log is sorted before comparing.
    Log log = std::exchange(log_, {});
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"cancelled 0 0,384", "cancelled 1 928,384"}));
    // After cancelling, the button's motion and release produce no touch events, though the
    // release still reaches mouse listeners; the cancelled finger's lift is ignored.
    EXPECT_EQ(feed({motion(416, 192), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 416, 192),
                    finger(SDL_FINGERUP, 1, 0.75f, 0.5f)}),
              Log{"mouse up 0 512,384"});
    // The next press is a new touch.
    EXPECT_EQ(feed({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 416, 192)}),
              (Log{"began 0 512,384", "mouse down 0 512,384"}));
}

// The window: losing the focus cancels touches; other windows' events are not ours.
TEST_F(InputMapping, TheWindowLosingTheFocusCancelsTouches) {
    // Opens an 832 by 384 window and gives its view a 1024 by 768 design size with SHOW_ALL, which
    // yields the same coordinates as the fixture's letterbox.
    DummyWindow window(Size(832, 384));
    ASSERT_TRUE(window.isOpen()) << SDL_GetError();
    GLView& view = window.view();
    view.setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    SDL_Event down = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 416, 192);
    // Events handed to the view reach the listeners registered in SetUp, so the press logs as
    // touch 0 at (512,384).
    view.handleEvent(down);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // An id one past this window's belongs to another window, so this loss of focus changes
    // nothing.
    focus.window.windowID = SDL_GetWindowID(view.getWindow()) + 1;
    view.handleEvent(focus);
    EXPECT_EQ(std::exchange(log_, {}), (Log{"began 0 512,384", "mouse down 0 512,384"}));
    // With the view's own id, the loss of focus cancels touch 0 at its last place.
    focus.window.windowID = SDL_GetWindowID(view.getWindow());
    view.handleEvent(focus);
    EXPECT_EQ(std::exchange(log_, {}), Log{"cancelled 0 512,384"});
}

}  // namespace
