/*
 * Tests the number entry that edits an input card's number: its static rules for what may be typed
 * and what a card can hold, and the overlay it opens over a card. The fixture writes solid-colour
 * pictures and a font into a temporary search path, puts a wait_any card holding "3" on a field
 * shown at half size under a layer that counts touches, and builds the entry with a store callback
 * that counts calls. Tests type through the TextInput singleton and confirm by Return, Escape, a
 * tap or the keyboard moving to another box. They then step the harness and check the card, the
 * store count, the overlay and its shake.
 */
#include "editor/NumberEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "editor/InputCardSprite.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EditBox.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/TextInput.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/testing/HeadlessHarness.h"
#include "support/TouchCountingLayer.h"

namespace {

namespace fs = std::filesystem;
using engine::HeadlessHarness;
using engine::Vec2;
using Key = engine::TextInputClient::Key;

// The card set that every catalogue lookup in this file uses.
constexpr uint32_t fullSet = 2;

// Searches the set's names in order and throws std::out_of_range carrying the name when it is
// absent, so a missing card stops the test with its name.
uint32_t cardIndexOf(const std::string& name) {
    for (std::size_t index = 0; index < CardCatalogue::cardCount(fullSet); ++index) {
        if (CardCatalogue::cardName(fullSet, index) == name) {
            return static_cast<uint32_t>(index);
        }
    }
    throw std::out_of_range(name);
}

// Writes a solid picture at twice the point size in pixels, for example 200 by 120 points as 400
// by 240 pixels, creating any folders the path needs.
void writePicture(const std::string& folder, const std::string& path, int widthPoints, int heightPoints) {
    const fs::path file = fs::path(folder) / path;
    fs::create_directories(file.parent_path());
    HeadlessHarness::writeSolidPng(file.string(), widthPoints * 2, heightPoints * 2, {200, 100, 50, 255});
}

// A "wait any" card with the value "3" on a field shown at half size, under
// an editor stand-in that counts the touches reaching it.
class NumberEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = HeadlessHarness::makeTempDirectory();
        const uint32_t wait = cardIndexOf("wait_any");
        writePicture(folder, CardCatalogue::cardImage(fullSet, wait), 200, 120);
        for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
            writePicture(folder, CardCatalogue::cardCodeImage(fullSet, target, wait), 200, 120);
            writePicture(folder, CardCatalogue::inputNumberImage(target), 12 * 24, 36);
        }
        writePicture(folder, InputCardSprite::kBigDigits, 12 * 24, 36);
        writePicture(folder, InputCardSprite::kSmallDigits, 12 * 12, 18);
        writePicture(folder, "res/r_card_flick.png", 32, 32);
        writePicture(folder, NumberEntry::boxBackground, 1, 1);
        fs::create_directories(folder + "/fonts");
        // copy_file throws if the font is not installed at this system path, so the fixture needs
        // that font present.
        fs::copy_file("/usr/share/fonts/truetype/misaki/misaki_gothic.ttf",
                      folder + "/" + NumberEntry::boxFont);
        engine::FileUtils::getInstance()->addSearchPath(folder, true);
        DeviceManager::getInstance()->init();

        editor = testsupport::addTouchCountingLayer(harness.runScene(), editorTouches);

        field = engine::Node::create();
        field->setScale(0.5f);
        // Scaled 0.5 at (300, 100), the field puts the card at (400, 300) on the screen at 300 +
        // 400 * 0.5 = 500 and 100 + 300 * 0.5 = 250.
        field->setPosition(300, 100);
        editor->addChild(field);
        auto* manager = DeviceManager::getInstance();
        card = InputCardSprite::create(
            manager->getCardImage(wait, fullSet), manager->getCardCodeImage(wait, fullSet),
            manager->getInputLayout(wait, fullSet), manager->getCardCode(wait, fullSet).multiplier);
        ASSERT_NE(card, nullptr);
        card->cardIndex = static_cast<int>(wait);
        card->cardSet = static_cast<int>(fullSet);
        card->setValue("3");
        card->setPosition(400, 300);  // (500, 250) on the screen
        field->addChild(card);
        // Each store the entry makes runs this callback, so stored counts them.
        entry = std::make_unique<NumberEntry>(editor, [this] { ++stored; });
    }
    void TearDown() override {
        // The entry goes first, while the harness and the editor still exist. Then the search
        // paths saved when the fixture was built are put back, and DeviceManager is initialised
        // again without the temporary folder.
        entry.reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        DeviceManager::getInstance()->init();
    }

    void type(const std::string& text) { engine::TextInput::getInstance().insertText(text); }
    void press(Key key) { engine::TextInput::getInstance().keyPressed(key); }
    // Replaces the card's "3" in the open box.
    void retype(const std::string& text) {
        while (!entry->numberBox->getText().empty()) press(Key::BACKSPACE);
        type(text);
    }

    // Follows the overlay frame by frame while it shakes: how many times it
    // went left, how far it went each way, and where it rests.
    struct Shake {
        int leftSwings = 0;
        float leftmost = 0;
        float rightmost = 0;
        Vec2 rest;
    };
    // Runs 15 frames, a quarter second at 60 frames a second. A left swing is counted each time x
    // goes from zero or more to below zero; the extremes start at 0, and y must stay 0 throughout.
    Shake followShake(engine::Node* overlay) {
        Shake shake;
        bool left = false;
        for (int frame = 0; frame < 15; ++frame) {  // 0.25 s
            harness.stepFrames(1);
            const float x = overlay->getPositionX();
            shake.leftmost = std::min(shake.leftmost, x);
            shake.rightmost = std::max(shake.rightmost, x);
            if (x < 0 && !left)
                ++shake.leftSwings;
            left = x < 0;
            EXPECT_EQ(overlay->getPositionY(), 0);
        }
        shake.rest = overlay->getPosition();
        return shake;
    }

    // Initialised when the fixture is built, before SetUp adds the temporary folder.
    std::vector<std::string> savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    std::string folder;
    HeadlessHarness harness;
    engine::Layer* editor = nullptr;
    engine::Node* field = nullptr;
    InputCardSprite* card = nullptr;
    std::unique_ptr<NumberEntry> entry;
    int editorTouches = 0;
    int stored = 0;
};

TEST(NumberEntryRules, AcceptsDigitsWithAtMostOnePoint) {
    struct Case {
        std::string text;
        bool valid;
        std::string stored;
    };
    // Empty text is valid and stored empty; a leading point gains a zero, and a trailing point and
    // leading zeros are kept as typed. Signs, letters, spaces, a comma, a second point and a
    // full-width digit are refused; storedNumber is checked only for valid text.
    const std::vector<Case> cases = {
        {"", true, ""},       {"0", true, "0"},
        {"1.5", true, "1.5"}, {".5", true, "0.5"},
        {"12.", true, "12."}, {"007", true, "007"},
        {"1.2.3", false, ""}, {"-1", false, ""},
        {"12a", false, ""},   {"1 2", false, ""},
        {"1,5", false, ""},   {"..5", false, ""},
        {"+1", false, ""},    {"\xef\xbc\x91", false, ""},  // a full-width digit one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberEntry::isValidNumber(c.text), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(NumberEntry::storedNumber(c.text), c.stored) << '"' << c.text << '"';
        }
    }
}

TEST_F(NumberEntryTest, OpensOverTheCardAtFullSizeWithTheBoxOverItsNumber) {
    entry->openNumberInput(card);
    ASSERT_TRUE(entry->isOpen());
    EXPECT_EQ(entry->numberTarget, card);
    engine::Layer* overlay = entry->numberOverlay;
    ASSERT_NE(overlay, nullptr);
    // The overlay is a child of the editor with three children in this order: a black dim of 1024
    // by 768 at opacity 128, the card's front picture, and the number box.
    EXPECT_EQ(overlay->getParent(), editor);
    EXPECT_TRUE(overlay->isCascadeOpacityEnabled());
    ASSERT_EQ(overlay->getChildrenCount(), 3u);

    auto* dim = dynamic_cast<engine::LayerColor*>(overlay->getChildren().at(0));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getContentSize(), engine::Size(1024, 768));
    EXPECT_EQ(dim->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(dim->getOpacity(), 128);

    // The front picture where the card is on the screen, at full size though
    // the field is shown at half size.
    auto* picture = dynamic_cast<engine::Sprite*>(overlay->getChildren().at(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture(),
              engine::Director::getInstance()->getTextureCache()->addImage(card->getFrontImage()));
    // The picture sits at the card's screen centre (500, 250), at scale 1 and its full 200 by 120
    // size.
    EXPECT_EQ(picture->convertToWorldSpaceAR(Vec2()), Vec2(500, 250));
    EXPECT_EQ(picture->getScale(), 1.0f);
    EXPECT_EQ(picture->getContentSize(), engine::Size(200, 120));

    // Number box (0, -13, 50, 30): as wide as the card, its bottom on the
    // card's bottom, centred on the big number.
    engine::ui::EditBox* box = entry->numberBox;
    ASSERT_EQ(overlay->getChildren().at(2), box);
    // Worked from the layout: y is 250 - 13 = 237, and a height of 94 puts the box's bottom at 237
    // - 47 = 190, which is the card's bottom at 250 - 120 / 2; the width 200 is the card's.
    EXPECT_EQ(box->getContentSize(), engine::Size(200, 94));
    EXPECT_EQ(box->getPosition(), Vec2(500, 237));
    EXPECT_EQ(box->getText(), "3");
    EXPECT_EQ(box->getInputMode(), engine::ui::EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(box->getReturnType(), engine::ui::EditBox::KeyboardReturnType::GO);
    EXPECT_EQ(box->getTextHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(box->getDelegate(), entry.get());
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(engine::TextInput::getInstance().getClient(), box);

    // A second card cannot open over the first.
    entry->openNumberInput(card);
    EXPECT_EQ(entry->numberOverlay, overlay);
}

TEST_F(NumberEntryTest, AValidNumberIsStoredOnceAndTheOverlayFadesAway) {
    struct Case {
        std::string typed;
        std::string value;
    };
    // Return with valid text stores at once: the card takes the value, the callback runs once, and
    // numberTarget, numberBox and the TextInput client are all cleared. The overlay then fades:
    // below opacity 255 after three frames while still on the editor, and gone after 0.1 s more,
    // with no second store.
    for (const Case& c : std::vector<Case>{{"1.5", "1.5"}, {".5", "0.5"}, {"", ""}, {"12.", "12."}}) {
        SCOPED_TRACE(c.typed);
        card->setValue("3");
        stored = 0;
        entry->openNumberInput(card);
        // The RefPtr keeps the overlay alive so it can still be read after the entry takes it off
        // the editor.
        engine::RefPtr<engine::Layer> overlay = entry->numberOverlay;
        retype(c.typed);
        press(Key::RETURN);
        EXPECT_EQ(card->getValue(), c.value);
        EXPECT_EQ(stored, 1);
        EXPECT_FALSE(entry->isOpen());
        EXPECT_EQ(entry->numberTarget, nullptr);
        EXPECT_EQ(entry->numberBox, nullptr);
        EXPECT_EQ(engine::TextInput::getInstance().getClient(), nullptr);

        harness.stepFrames(3);
        EXPECT_LT(overlay->getOpacity(), 255);
        EXPECT_EQ(overlay->getParent(), editor);
        harness.step(0.1f);
        EXPECT_EQ(overlay->getParent(), nullptr);
        EXPECT_EQ(stored, 1);  // the box closing on Return stores nothing more
    }
}

TEST_F(NumberEntryTest, AnInvalidNumberShakesThreeTimesAndStoresNothing) {
    // Each invalid text shakes the overlay left exactly three times, between 5 and 10 points each
    // way, and it ends at (0, 0) with no action left. The card keeps "3", nothing is stored, and
    // the same overlay stays open with the box back on the keyboard. Typing "2" then stores it,
    // and 0.2 s lets the overlay go before the next case resets the card and the count.
    for (const std::string typed : {"1.2.3", "-1", "12a"}) {
        SCOPED_TRACE(typed);
        entry->openNumberInput(card);
        engine::Layer* overlay = entry->numberOverlay;
        retype(typed);
        press(Key::RETURN);
        const Shake shake = followShake(overlay);
        EXPECT_EQ(shake.leftSwings, 3);
        EXPECT_LE(shake.leftmost, -5);
        EXPECT_GE(shake.leftmost, -10);
        EXPECT_GE(shake.rightmost, 5);
        EXPECT_LE(shake.rightmost, 10);
        EXPECT_EQ(shake.rest, Vec2(0, 0));
        EXPECT_EQ(overlay->getNumberOfRunningActions(), 0u);

        EXPECT_EQ(card->getValue(), "3");
        EXPECT_EQ(stored, 0);
        EXPECT_TRUE(entry->isOpen());
        EXPECT_EQ(entry->numberOverlay, overlay);
        // The box is open again with the rejected text, to be corrected.
        EXPECT_EQ(engine::TextInput::getInstance().getClient(), entry->numberBox);
        EXPECT_EQ(entry->numberBox->getText(), typed);

        retype("2");
        press(Key::RETURN);
        EXPECT_EQ(card->getValue(), "2");
        EXPECT_EQ(stored, 1);
        harness.step(0.2f);
        card->setValue("3");
        stored = 0;
    }
}

TEST(NumberEntryRules, RefusesNumbersTheCardCannotRunOnTheBoard) {
    const int wait = static_cast<int>(cardIndexOf("wait_any"));
    const int count = static_cast<int>(cardIndexOf("loop_any_start"));
    const int set = static_cast<int>(fullSet);
    struct Case {
        int card;
        std::string text;
        bool fits;
    };
    // Ranges from the cases: wait_any takes 0 to 546 with fractions, up to 546.0. loop_any_start
    // takes whole counts from 1 to 32767, where "3." counts as whole and "0", "00", fractions and
    // 32768 do not. Empty text fits both cards.
    const std::vector<Case> cases = {
        {wait, "", true},        {wait, "0", true},      {wait, "0.01", true},   {wait, "546", true},
        {wait, "546.0", true},   {wait, "546.5", false}, {wait, "1000", false},  {wait, "20000", false},
        {count, "", true},       {count, "1", true},     {count, "32767", true}, {count, "0", false},
        {count, "00", false},    {count, "2.5", false},  {count, ".5", false},   {count, "32768", false},
        {count, "65537", false}, {count, "3.", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberEntry::fitsCard(c.text, set, c.card), c.fits) << c.card << " \"" << c.text << '"';
    }
    // Cards without a number, and cards not in the catalogue, take anything valid.
    EXPECT_TRUE(NumberEntry::fitsCard("99999", set, static_cast<int>(cardIndexOf("beep"))));
    EXPECT_TRUE(NumberEntry::fitsCard("99999", 7, 0));
}

TEST_F(NumberEntryTest, AWaitTooLongShakesAndAHintSaysWhatFits) {
    struct Case {
        int language;
        const char* hint;
    };
    // For each language: before a refusal there is no hint. After 547 is refused, the overlay
    // shakes and a hint in the current language appears on the overlay, below the box's bottom
    // edge. Storing 546 removes the hint, and the language goes back to 0 at the end for the tests
    // that follow.
    for (const Case& c : {Case{0, "0 to 546 seconds"}, Case{LocalizedResources::japanese, "0〜546 びょう"}}) {
        SCOPED_TRACE(c.hint);
        LocalizedResources::getInstance()->setLanguage(c.language);
        entry->openNumberInput(card);
        engine::Layer* overlay = entry->numberOverlay;
        EXPECT_EQ(entry->numberHint, nullptr) << "no hint before a refusal";
        retype("547");
        press(Key::RETURN);
        EXPECT_EQ(followShake(overlay).leftSwings, 3);
        EXPECT_EQ(card->getValue(), "3");
        EXPECT_EQ(stored, 0);
        ASSERT_TRUE(entry->isOpen());
        ASSERT_NE(entry->numberHint, nullptr);
        EXPECT_EQ(entry->numberHint->getParent(), overlay);
        EXPECT_EQ(entry->numberHint->getString(), c.hint);
        EXPECT_LT(entry->numberHint->getPositionY(),
                  entry->numberBox->getPositionY() - entry->numberBox->getContentSize().height / 2)
            << "under the box";

        retype("546");
        press(Key::RETURN);
        EXPECT_EQ(card->getValue(), "546");
        EXPECT_EQ(stored, 1);
        EXPECT_EQ(entry->numberHint, nullptr);
        harness.step(0.2f);
        card->setValue("3");
        stored = 0;
    }
    LocalizedResources::getInstance()->setLanguage(0);
}

TEST_F(NumberEntryTest, AValueFromAnOldFileThatNoLongerFitsIsShownAndKept) {
    // A value above the wait limit, set as a loaded file would set it, is put in the box as it is;
    // Return refuses it, yet the card keeps it.
    card->setValue("20000");
    entry->openNumberInput(card);
    EXPECT_EQ(entry->numberBox->getText(), "20000");
    press(Key::RETURN);
    EXPECT_TRUE(entry->isOpen()) << "confirming it unchanged is refused too";
    EXPECT_EQ(card->getValue(), "20000") << "but the card keeps it until it is corrected";
}

TEST_F(NumberEntryTest, AConfirmationDuringAShakeStoresAndRestsTheOverlay) {
    entry->openNumberInput(card);
    engine::RefPtr<engine::Layer> overlay = entry->numberOverlay;
    retype("1..");
    press(Key::RETURN);
    // Two frames into the shake the overlay is left of its rest. A valid Return then stores "4"
    // and puts the overlay at (0, 0) at once, and it is removed within 0.3 s after a single store.
    harness.stepFrames(2);  // half way to the left
    ASSERT_LT(overlay->getPositionX(), 0);
    retype("4");
    press(Key::RETURN);
    EXPECT_EQ(card->getValue(), "4");
    EXPECT_EQ(overlay->getPosition(), Vec2(0, 0));
    harness.step(0.3f);
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(stored, 1);
}

TEST_F(NumberEntryTest, AConfirmationInTheFrameOfARejectionLeavesNothingPending) {
    entry->openNumberInput(card);
    engine::RefPtr<engine::Layer> overlay = entry->numberOverlay;
    engine::RefPtr<engine::ui::EditBox> box = entry->numberBox;
    retype("1a");
    // Calling finishNumberInput with "8" before that next step stores it. The frame after shows
    // that the reopening did not happen: the box is not editing and no client holds the keyboard.
    press(Key::RETURN);  // shakes; the box would open again on the next step
    box->setText("8");
    entry->finishNumberInput(box.get());
    EXPECT_EQ(card->getValue(), "8");
    harness.stepFrames(1);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(engine::TextInput::getInstance().getClient(), nullptr);
    EXPECT_EQ(overlay->getPosition(), Vec2(0, 0));
    harness.step(0.2f);
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(stored, 1);
}

TEST_F(NumberEntryTest, TheOverlayTakesEveryTouchAndATapBesideTheBoxConfirms) {
    entry->openNumberInput(card);
    engine::Layer* overlay = entry->numberOverlay;
    // A tap on the box keeps it open for typing.
    harness.tap(0, 500, 237);
    EXPECT_TRUE(entry->isOpen());
    EXPECT_TRUE(entry->numberBox->isEditing());

    retype("x");
    harness.tap(0, 50, 700);  // beside the box: rejected, shaken
    EXPECT_TRUE(entry->isOpen());
    EXPECT_EQ(followShake(overlay).leftSwings, 3);
    EXPECT_EQ(engine::TextInput::getInstance().getClient(), entry->numberBox);

    retype("25");
    harness.tap(0, 900, 50);
    EXPECT_FALSE(entry->isOpen());
    EXPECT_EQ(card->getValue(), "25");
    harness.step(0.2f);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(editorTouches, 0);  // nothing reached the editor while open

    harness.tap(0, 900, 50);
    EXPECT_EQ(editorTouches, 1);
}

TEST_F(NumberEntryTest, EscapeConfirmsWhatWasTyped) {
    entry->openNumberInput(card);
    engine::Layer* overlay = entry->numberOverlay;
    // Escape confirms like Return: "7.x" is refused and shaken, and "7", left after two
    // Backspaces, is stored, though the entry closes only one frame after Escape, where Return
    // closes at once.
    retype("7.x");
    press(Key::ESCAPE);
    EXPECT_EQ(followShake(overlay).leftSwings, 3);
    EXPECT_EQ(card->getValue(), "3");
    EXPECT_TRUE(entry->isOpen());
    EXPECT_TRUE(entry->numberBox->isEditing());

    press(Key::BACKSPACE);
    press(Key::BACKSPACE);
    press(Key::ESCAPE);
    EXPECT_TRUE(entry->isOpen());  // confirmed on the next step
    harness.stepFrames(1);
    EXPECT_FALSE(entry->isOpen());
    EXPECT_EQ(card->getValue(), "7");
    harness.step(0.2f);
    EXPECT_EQ(stored, 1);
}

TEST_F(NumberEntryTest, LosingTheKeyboardToAnotherBoxConfirmsWithoutTakingItBack) {
    auto* other = engine::ui::EditBox::create(engine::Size(100, 30), NumberEntry::boxBackground);
    editor->addChild(other);

    entry->openNumberInput(card);
    engine::Layer* overlay = entry->numberOverlay;
    // Another box taking the keyboard counts as a confirmation: "9z" is refused and shaken, the
    // entry stays open with its box no longer editing and the text kept, and the other box keeps
    // the keyboard. After a tap reopens the box and Backspace leaves "9", the other box taking the
    // keyboard again stores it on the next frame and keeps the keyboard.
    retype("9z");
    other->openKeyboard();
    EXPECT_EQ(followShake(overlay).leftSwings, 3);
    EXPECT_TRUE(entry->isOpen());
    EXPECT_FALSE(entry->numberBox->isEditing());
    EXPECT_EQ(engine::TextInput::getInstance().getClient(), other);
    EXPECT_EQ(entry->numberBox->getText(), "9z");  // kept, to be corrected

    // A tap on the box opens it again; the corrected number is confirmed
    // when the other box takes the keyboard once more.
    const Vec2 box = entry->numberBox->getPosition();
    harness.tap(0, box.x, box.y);
    ASSERT_EQ(engine::TextInput::getInstance().getClient(), entry->numberBox);
    press(Key::BACKSPACE);
    other->openKeyboard();
    harness.stepFrames(1);
    EXPECT_FALSE(entry->isOpen());
    EXPECT_EQ(card->getValue(), "9");
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(engine::TextInput::getInstance().getClient(), other);
}

TEST_F(NumberEntryTest, KeepsTheCardAliveAndLeavesNothingBehindWhenDestroyedOpen) {
    entry->openNumberInput(card);
    engine::RefPtr<engine::Layer> overlay = entry->numberOverlay;
    // After the field removes the card and a frame runs, numberTarget still holds a live card,
    // which takes "5". Later, with an Escape confirmation pending, destroying the entry takes the
    // overlay off and frees the keyboard at once. The pending confirmation never runs: stored
    // stays 1, and a tap at (500, 400) reaches the editor.
    field->removeChild(card);  // the field lets the card go meanwhile
    harness.stepFrames(1);     // and the frame's autorelease pool with it
    engine::RefPtr<InputCardSprite> kept = entry->numberTarget;
    retype("5");
    press(Key::RETURN);
    EXPECT_EQ(kept->getValue(), "5");
    harness.step(0.2f);

    entry->openNumberInput(kept.get());
    overlay = entry->numberOverlay;
    retype("6x");
    press(Key::ESCAPE);  // a confirmation is pending on the next step
    entry.reset();
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(engine::TextInput::getInstance().getClient(), nullptr);
    harness.step(0.3f);
    harness.tap(0, 500, 400);
    EXPECT_EQ(editorTouches, 1);
    EXPECT_EQ(stored, 1);
}

}  // namespace
