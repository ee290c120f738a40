/*
 * Tests the edit box by feeding SDL keyboard and input-method events through an InputMapper, which
 * passes them to whichever box is the current TextInput client. The fixture centres a 200 by 60
 * box with red text over a blue PNG written to a temporary folder. A RecordingDelegate logs every
 * delegate call together with the box's text at that moment, and take() lets each test compare the
 * calls made since its last check. The tests cover opening and closing, whole-character backspace,
 * input-mode filtering, composition, switching between boxes, removal while open, caret blinking
 * and select-all.
 */
#include "engine/events/EditBox.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/EditBoxDelegate.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/InputMapper.h"
#include "engine/events/TextInput.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;
using ui::EditBox;

namespace {

using Calls = std::vector<std::string>;

// Notes every call with the box's text at that moment.
class RecordingDelegate : public ui::EditBoxDelegate {
  public:
    void editBoxEditingDidBegin(EditBox* box) override { calls.push_back("begin " + box->getText()); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        calls.push_back("changed " + text);
    }
    void editBoxEditingDidEnd(EditBox* box) override { calls.push_back("end " + box->getText()); }
    void editBoxReturn(EditBox* box) override {
        calls.push_back("return " + box->getText());
        if (onReturn) {
            onReturn(box);
        }
    }

    // Returns the calls so far and empties the list, so each check sees only the calls since the
    // previous one.
    Calls take() { return std::exchange(calls, {}); }

    Calls calls;
    // An optional hook run after a Return is logged, letting a test act from inside the callback.
    std::function<void(EditBox*)> onReturn;
};

// A 200 by 60 box centred on the screen over a blue picture, red text, fed
// with the SDL events a keyboard and an input method make.
class EditBoxTest : public ::testing::Test {
  protected:
    // The blue 40 by 40 picture is the box's background. The box is centred at (512, 384), so a
    // tap there lands on it.
    void SetUp() override {
        folder_ = HeadlessHarness::makeTempDirectory();
        background_ = folder_ + "back.png";
        ASSERT_TRUE(HeadlessHarness::writeSolidPng(background_, 40, 40, Color4B(0, 0, 255, 255)));
        scene_ = harness_.runScene();
        overlay_ = Layer::create();
        scene_->addChild(overlay_);
        box_ = makeBox();
        box_->setPosition(512, 384);
        overlay_->addChild(box_.get());
    }

    // Red text on a blue background lets redPixelsInBox count text and caret separately from the
    // background.
    RefPtr<EditBox> makeBox() {
        RefPtr<EditBox> box = EditBox::create(Size(200, 60), background_);
        box->setFont("", 20);
        box->setFontColor(Color3B(255, 0, 0));
        box->setDelegate(&delegate_);
        return box;
    }

    // Events go through the same mapper a running program uses, not straight to the box.
    void send(const SDL_Event& event) { mapper_.handleEvent(event); }
    void type(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event is zeroed first and at most size minus one bytes are copied, so the text
        // always ends in a zero byte.
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        send(event);
    }
    void compose(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTEDITING;
        std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
        send(event);
    }
    void press(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        send(event);
    }

    // Red pixels inside the box: its text and its caret.
    int redPixelsInBox() {
        SurfacePtr frame = harness_.captureFrame();
        int count = 0;
        // The box covers x 412 to 612 and y 354 to 414, and the scan stays one pixel inside those
        // edges.
        for (float y = 355; y < 414; y += 1) {
            for (float x = 413; x < 612; x += 1) {
                const Color4B pixel = harness_.pixelAt(frame, x, y);
                count += pixel.r > 200 && pixel.g < 80 && pixel.b < 80 ? 1 : 0;
            }
        }
        return count;
    }

    HeadlessHarness harness_;
    InputMapper mapper_;
    RecordingDelegate delegate_;
    std::string folder_;
    std::string background_;
    Scene* scene_ = nullptr;
    Layer* overlay_ = nullptr;
    RefPtr<EditBox> box_;
};

TEST_F(EditBoxTest, ATapOpensItAndTypedTextArrivesThroughTextInputEvents) {
    box_->setText("1");
    EXPECT_FALSE(box_->isEditing());
    type("x");
    // Typing into a closed box goes nowhere.
    EXPECT_EQ(box_->getText(), "1");  // closed: typing goes nowhere

    // A tap on the box opens it and makes it the text input's client.
    harness_.tap(0, 512, 384);
    EXPECT_TRUE(box_->isEditing());
    EXPECT_EQ(TextInput::getInstance().getClient(), box_.get());
    type("23");
    type("あい");
    EXPECT_EQ(box_->getText(), "123あい");
    // Each text event gives its own "changed" call, with multi-byte UTF-8 appended whole.
    EXPECT_EQ(delegate_.take(), (Calls{"begin 1", "changed 123", "changed 123あい"}));
}

// The text is 1 + 3 + 4 bytes. Each backspace removes one whole character, and a backspace on
// empty text changes nothing, makes no call and leaves the box open.
TEST_F(EditBoxTest, BackspaceDeletesWholeCharacters) {
    harness_.tap(0, 512, 384);
    type("aあ😀");
    delegate_.take();
    press(SDLK_BACKSPACE);
    EXPECT_EQ(box_->getText(), "aあ");
    press(SDLK_BACKSPACE);
    press(SDLK_BACKSPACE);
    EXPECT_EQ(box_->getText(), "");
    press(SDLK_BACKSPACE);
    EXPECT_EQ(delegate_.take(), (Calls{"changed aあ", "changed a", "changed "}));
    EXPECT_TRUE(box_->isEditing());
}

TEST_F(EditBoxTest, ReturnEndsEditingThenCallsTheReturnDelegateAndKeepsTheText) {
    box_->touchDownAction(nullptr, EditBox::TouchEventType::ENDED);
    type("42");
    delegate_.take();
    press(SDLK_RETURN);
    // Editing ends before the return call, and the text stays.
    EXPECT_EQ(delegate_.take(), (Calls{"end 42", "return 42"}));
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(TextInput::getInstance().getClient(), nullptr);
    EXPECT_EQ(box_->getText(), "42");
    // Once closed, typing and Return reach no box and make no calls.
    type("9");
    press(SDLK_RETURN);
    EXPECT_EQ(box_->getText(), "42");
    EXPECT_EQ(delegate_.take(), Calls{});
    // The keypad's Enter is Return too.
    box_->openKeyboard();
    press(SDLK_KP_ENTER);
    EXPECT_EQ(delegate_.take(), (Calls{"begin 42", "end 42", "return 42"}));
}

// Escape closes the box without a return call.
TEST_F(EditBoxTest, EscapeAndATouchElsewhereCloseWithoutReturnAndKeepTheText) {
    box_->openKeyboard();
    type("7");
    press(SDLK_ESCAPE);
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(delegate_.take(), (Calls{"begin ", "changed 7", "end 7"}));

    // The number entry's way: a swallowing listener on the layer under the
    // box hears every touch that the box does not take, and reads the text.
    std::vector<std::string> overlayHeard;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](Touch*, Event*) {
        overlayHeard.push_back(box_->getText() + (box_->isEditing() ? " open" : " closed"));
        return true;
    };
    harness_.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, overlay_);
    // The box takes its own tap, so the swallowing layer listener hears nothing.
    harness_.tap(0, 512, 384);  // on the box: it opens, the layer hears nothing
    type("8");
    EXPECT_TRUE(overlayHeard.empty());
    harness_.tap(0, 20, 20);
    EXPECT_FALSE(box_->isEditing());
    // A tap elsewhere closes the box before the layer's listener runs, so the listener reads the
    // final text already closed.
    EXPECT_EQ(overlayHeard, std::vector<std::string>{"78 closed"});
    EXPECT_EQ(delegate_.take(), (Calls{"begin 7", "changed 78", "end 78"}));
}

// Only ENDED opens the box. A second ENDED on an open box gives no second "begin".
TEST_F(EditBoxTest, TouchDownActionOpensOnlyWhenTheTouchEnds) {
    for (auto type : {EditBox::TouchEventType::BEGAN, EditBox::TouchEventType::MOVED,
                      EditBox::TouchEventType::CANCELED}) {
        box_->touchDownAction(nullptr, type);
        EXPECT_FALSE(box_->isEditing());
    }
    box_->touchDownAction(nullptr, EditBox::TouchEventType::ENDED);
    EXPECT_TRUE(box_->isEditing());
    box_->touchDownAction(nullptr, EditBox::TouchEventType::ENDED);
    EXPECT_EQ(delegate_.take(), Calls{"begin "});
}

// The typed text is checked against each mode. In the table, SINGLE_LINE drops the tab and
// newline, ANY drops CR and LF, NUMERIC keeps only digits, DECIMAL drops the 'e', PHONE_NUMBER
// drops the 'x' and EMAIL_ADDRESS drops the space.
TEST_F(EditBoxTest, TheInputModeDecidesWhichTypedCharactersAreKept) {
    const struct {
        EditBox::InputMode mode;
        const char* typed;
        const char* kept;
    } cases[] = {
        {EditBox::InputMode::SINGLE_LINE, "a\nb\tc 1.5", "abc 1.5"},
        {EditBox::InputMode::ANY, "x\r\ny", "xy"},
        {EditBox::InputMode::NUMERIC, "12a3.4", "1234"},
        {EditBox::InputMode::DECIMAL, "-1.5e3", "-1.53"},
        {EditBox::InputMode::PHONE_NUMBER, "+81 (0)x-1#", "+81 (0)-1#"},
        {EditBox::InputMode::EMAIL_ADDRESS, "a b@c", "ab@c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The text is reset and the box reopened for every case, so no case sees an earlier one's
        // text or mode.
        box_->setText("");
        box_->setInputMode(c.mode);
        box_->openKeyboard();
        type(c.typed);
        EXPECT_EQ(box_->getText(), c.kept);
        box_->closeKeyboard();
    }
}

TEST_F(EditBoxTest, AnInputMethodsCompositionIsShownButOnlyCommittedTextIsTyped) {
    box_->openKeyboard();
    type("a");
    compose("か");
    EXPECT_EQ(box_->getComposition(), "か");
    EXPECT_EQ(box_->getText(), "a");
    // Backspace and Return belong to the input method while it composes.
    press(SDLK_BACKSPACE);
    press(SDLK_RETURN);
    EXPECT_EQ(box_->getText(), "a");
    EXPECT_TRUE(box_->isEditing());
    type("蚊");
    EXPECT_EQ(box_->getText(), "a蚊");
    // Committed text clears the composition.
    EXPECT_EQ(box_->getComposition(), "");
    // Closing drops an unfinished composition and keeps the text.
    compose("く");
    harness_.tap(0, 20, 20);
    EXPECT_EQ(box_->getComposition(), "");
    EXPECT_EQ(box_->getText(), "a蚊");
}

// The second box sits at (512, 100) with its own delegate. Tapping it closes the first box, and
// new typing reaches only the second.
TEST_F(EditBoxTest, OpeningAnotherBoxClosesTheFirst) {
    RecordingDelegate secondDelegate;
    RefPtr<EditBox> second = makeBox();
    second->setDelegate(&secondDelegate);
    second->setPosition(512, 100);
    overlay_->addChild(second.get());
    box_->openKeyboard();
    type("1");
    harness_.tap(0, 512, 100);
    EXPECT_FALSE(box_->isEditing());
    EXPECT_TRUE(second->isEditing());
    type("2");
    EXPECT_EQ(box_->getText(), "1");
    EXPECT_EQ(second->getText(), "2");
    EXPECT_EQ(delegate_.take(), (Calls{"begin ", "changed 1", "end 1"}));
}

// Removing an open box from the scene ends editing and releases the text input without calling the
// delegate.
TEST_F(EditBoxTest, ABoxLeavingTheSceneWhileOpenLetsGoOfTheTextInputQuietly) {
    box_->openKeyboard();
    delegate_.take();
    overlay_->removeChild(box_.get());
    EXPECT_FALSE(box_->isEditing());
    EXPECT_EQ(TextInput::getInstance().getClient(), nullptr);
    // Dropping the last reference destroys the box, and later events must reach nothing.
    box_ = nullptr;  // the last reference: the box is gone
    type("x");
    press(SDLK_RETURN);
    EXPECT_EQ(delegate_.take(), Calls{});
}

// During the return call the box leaves the scene and the fixture drops its reference. The local
// raw pointer is not used after Return.
TEST_F(EditBoxTest, TheReturnDelegateMayRemoveTheBox) {
    delegate_.onReturn = [this](EditBox* box) {
        box->removeFromParent();
        box_ = nullptr;
    };
    EditBox* box = box_.get();
    box->openKeyboard();
    type("5");
    press(SDLK_RETURN);
    EXPECT_EQ(box_, nullptr);
    EXPECT_EQ(delegate_.take(), (Calls{"begin ", "changed 5", "end 5", "return 5"}));
    type("6");  // nothing is attached any more
    EXPECT_EQ(TextInput::getInstance().getClient(), nullptr);
}

// The caret is visible on opening, hidden at 0.55 s and visible again at 1.05 s, with the same
// pixel count each time it shows.
TEST_F(EditBoxTest, TheCaretBlinksOnTheFrameClockAndTheTextIsDrawn) {
    EXPECT_EQ(redPixelsInBox(), 0);  // closed and empty: blue only
    box_->openKeyboard();
    const int caret = redPixelsInBox();
    EXPECT_GT(caret, 20);
    harness_.step(0.55f);
    EXPECT_EQ(redPixelsInBox(), 0);
    harness_.step(0.5f);
    EXPECT_EQ(redPixelsInBox(), caret);

    type("888");
    const int textAndCaret = redPixelsInBox();
    // Three digits add well over 50 red pixels to the caret's.
    EXPECT_GT(textAndCaret, caret + 50);
    box_->closeKeyboard();
    // Closing hides only the caret, which leaves the text's pixels.
    EXPECT_EQ(redPixelsInBox(), textAndCaret - caret);
}

}  // namespace

namespace {

// Ctrl+A marks the whole text only in an open box. The next typing, backspace or committed
// composition replaces the marked text, and the mark is then gone.
TEST_F(EditBoxTest, CtrlAMarksTheWholeTextAndWhatComesNextReplacesIt) {
    box_->setText("old name");
    harness_.tap(0, 512, 384);
    ASSERT_TRUE(box_->isEditing());
    delegate_.take();
    // A plain "a" types; Ctrl+A (Cmd+A) marks everything.
    press(SDLK_a);
    EXPECT_FALSE(box_->isAllSelected());
    SDL_Event ctrlA{};
    ctrlA.type = SDL_KEYDOWN;
    ctrlA.key.keysym.sym = SDLK_a;
    ctrlA.key.keysym.mod = KMOD_LCTRL;
    send(ctrlA);
    EXPECT_TRUE(box_->isAllSelected());
    EXPECT_EQ(box_->getText(), "old name");
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"typing replaces", [this] { type("new"); }, "new"},
        {"backspace empties", [this] { press(SDLK_BACKSPACE); }, ""},
        {"composing replaces",
         [this] {
             compose("か");
             type("か");
         },
         "か"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is reset and marked again for each case.
        box_->setText("old name");
        send(ctrlA);
        ASSERT_TRUE(box_->isAllSelected());
        c.act();
        EXPECT_EQ(box_->getText(), c.text);
        EXPECT_FALSE(box_->isAllSelected());
        type("!");
        // The mark is gone, so the next text is appended rather than replacing.
        EXPECT_EQ(box_->getText(), c.text + "!");  // the mark is gone: typing goes on
    }
    // Closing drops the mark; a closed box cannot be marked.
    send(ctrlA);
    // Escape closes the box and clears the mark, and Ctrl+A on a closed box marks nothing.
    press(SDLK_ESCAPE);
    EXPECT_FALSE(box_->isAllSelected());
    send(ctrlA);
    EXPECT_FALSE(box_->isAllSelected());
    // Clearing empties the box and tells the delegate.
    box_->setText("abc");
    delegate_.take();
    // clearText reports the empty text as a change.
    box_->clearText();
    EXPECT_EQ(box_->getText(), "");
    EXPECT_EQ(delegate_.take(), (Calls{"changed "}));
}

}  // namespace
