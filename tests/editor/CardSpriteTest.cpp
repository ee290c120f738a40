/*
 * Checks how a card sprite looks and turns in a headless scene, and how an input card shows its
 * number on front and back. Each test builds cards from picture paths, or from the device
 * manager's data for the wait_any card, adds them to the harness scene when touches or actions
 * must reach them, and steps frames to drive the flip animation. The fixture calls DeviceManager's
 * init both before and after each test, around tests that change its currentTarget. A
 * parameterised suite checks the back number's rounding and formatting apart from any sprite.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EditorPictures.h"
#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "editor/CardSprite.h"
#include "editor/InputCardSprite.h"
#include "engine/core/Director.h"
#include "engine/testing/HeadlessHarness.h"

using engine::Vec2;

namespace {

const std::string kFront = "res/cards/basic/r_led1.png";
const std::string kBack = "res/cards/basic/jam/r_led1_jam.png";

// Fetches the texture the director's cache holds for a path, so the tests can compare the card
// image's texture against the one for kFront, kBack or another back.
engine::Texture2D* picture(const std::string& path) {
    return engine::Director::getInstance()->getTextureCache()->addImage(path);
}

class CardSpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useEditorPictures();
        DeviceManager::getInstance()->init();
        // Cards built without placed() never join this scene; the tests that use them check only
        // sizes, labels and colours, not touches.
        scene = harness.runScene();
    }
    void TearDown() override { DeviceManager::getInstance()->init(); }

    // A card centred at (300, 300): its flick mark's centre is at (384, 256).
    CardSprite* placed(CardSprite* card) {
        // Worked numbers for the mark: a 200 by 120 card centred at (300, 300) has its bottom left
        // at (200, 240), and the mark's local (184, 16) lands at (384, 256).
        card->setPosition(Vec2(300, 300));
        scene->addChild(card);
        return card;
    }

    engine::HeadlessHarness harness;
    engine::Scene* scene = nullptr;
};

TEST_F(CardSpriteTest, TakesThePictureSizeAndPutsTheFlickMarkBottomRight) {
    CardSprite* card = CardSprite::create(kFront, kBack);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getContentSize(), engine::Size(200, 120));
    EXPECT_EQ(card->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The picture sits at half the content size, (100, 60), so it is centred; the mark is 16
    // points in from the right and bottom edges.
    EXPECT_EQ(card->getImage()->getPosition(), Vec2(100, 60));
    ASSERT_NE(card->getFlickMark(), nullptr);
    EXPECT_EQ(card->getFlickMark()->getPosition(), Vec2(184, 16));
    EXPECT_EQ(card->getFlickMark()->getOpacity(), CardSprite::kFlickRestingOpacity);
    EXPECT_EQ(card->connector.owner, card);
    EXPECT_EQ(card->getValue(), "");
    EXPECT_FALSE(card->isShowingBack());
}

TEST_F(CardSpriteTest, ACardWithoutABackHasNoMarkAndNeverFlips) {
    CardSprite* card = placed(CardSprite::create(kFront));
    EXPECT_EQ(card->getFlickMark(), nullptr);
    // Neither a tap where the mark would be nor a direct flip() call turns a card that has no back
    // picture.
    harness.tap(1, 384, 256);
    card->flip();
    harness.step(0.5f);
    EXPECT_FALSE(card->isShowingBack());
    EXPECT_FALSE(card->isFlipping());
    EXPECT_EQ(card->getImage()->getRotation3D().y, 0.0f);
}

TEST_F(CardSpriteTest, MissingFrontPictureMakesNoCard) {
    ::testing::internal::CaptureStderr();
    CardSprite* card = CardSprite::create("res/no_such_picture.png", kBack);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(card, nullptr);
    EXPECT_NE(errors.find("no_such_picture"), std::string::npos);
}

TEST_F(CardSpriteTest, FlickTurnsToTheBackSwappingEdgeOnAndBackAgain) {
    CardSprite* card = placed(CardSprite::create(kFront, kBack));
    harness.touchBegan(1, 384, 256);
    // While the mark is pressed its opacity rises to 192; letting go on the mark restores the
    // resting opacity and starts the turn.
    EXPECT_EQ(card->getFlickMark()->getOpacity(), 192);
    harness.touchEnded(1, 384, 256);
    EXPECT_EQ(card->getFlickMark()->getOpacity(), CardSprite::kFlickRestingOpacity);
    EXPECT_TRUE(card->isFlipping());

    // Twelve frames make 0.2 s, so the harness steps 1/60 s per frame: the picture reaches 90
    // degrees after 12 frames and 180 after 24. The texture is swapped exactly at edge-on, where
    // the picture has no visible width.
    harness.stepFrames(11);  // just before edge-on: still the front
    EXPECT_LT(card->getImage()->getRotation3D().y, 90.0f);
    EXPECT_EQ(card->getImage()->getTexture(), picture(kFront));
    harness.stepFrames(1);  // 0.2 s: edge-on, the back is put in
    EXPECT_NEAR(card->getImage()->getRotation3D().y, 90.0f, 1e-3);
    EXPECT_EQ(card->getImage()->getTexture(), picture(kBack));
    harness.stepFrames(12);
    EXPECT_NEAR(card->getImage()->getRotation3D().y, 180.0f, 1e-3);
    EXPECT_TRUE(card->isShowingBack());
    EXPECT_FALSE(card->isFlipping());

    // The turn back runs the same way from 180 to 0 degrees, putting the front picture in at
    // edge-on after 12 frames.
    harness.tap(1, 384, 256);
    harness.stepFrames(12);
    EXPECT_EQ(card->getImage()->getTexture(), picture(kFront));
    harness.stepFrames(12);
    EXPECT_NEAR(card->getImage()->getRotation3D().y, 0.0f, 1e-3);
    EXPECT_FALSE(card->isShowingBack());
}

TEST_F(CardSpriteTest, TapsOutsideTheMarkOrDuringATurnDoNotFlip) {
    CardSprite* card = placed(CardSprite::create(kFront, kBack));
    harness.tap(1, 300, 300);  // the middle of the card
    EXPECT_FALSE(card->isFlipping());
    harness.touchBegan(1, 384, 256);
    // A flip needs the touch to end on the mark as well as begin there.
    harness.touchEnded(1, 300, 300);  // released off the mark
    EXPECT_FALSE(card->isFlipping());

    harness.tap(1, 384, 256);
    harness.stepFrames(6);
    // Six frames in, the card is still turning toward the back; if this tap counted, the card
    // would end front up instead of at 180 degrees.
    harness.tap(1, 384, 256);  // ignored: a turn is running
    harness.step(1);
    EXPECT_TRUE(card->isShowingBack());
    EXPECT_NEAR(card->getImage()->getRotation3D().y, 180.0f, 1e-3);
}

TEST_F(CardSpriteTest, TintAndFadeReachThePictureNotTheMark) {
    CardSprite* card = CardSprite::create(kFront, kBack);
    // Opacity and colour are passed on to the picture while the mark keeps its resting opacity and
    // stays white.
    card->setOpacity(150);
    card->setColor(engine::Color3B(32, 32, 32));
    EXPECT_EQ(card->getImage()->getOpacity(), 150);
    EXPECT_EQ(card->getOpacity(), 150);
    EXPECT_EQ(card->getImage()->getColor(), engine::Color3B(32, 32, 32));
    EXPECT_EQ(card->getFlickMark()->getOpacity(), CardSprite::kFlickRestingOpacity);
    EXPECT_EQ(card->getFlickMark()->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(CardSpriteTest, NewBackImageShowsAtOnceOnlyWhenTheBackIsUp) {
    const std::string latteBack = "res/cards/basic/latte/r_led1_latte.png";
    CardSprite* card = placed(CardSprite::create(kFront, kBack));
    // With the front up, a new back image is only stored; once the back is up, replacing it shows
    // the new picture at once.
    card->setBackImage(latteBack);
    EXPECT_EQ(card->getImage()->getTexture(), picture(kFront));
    card->flip();
    harness.step(0.5f);
    EXPECT_EQ(card->getImage()->getTexture(), picture(latteBack));
    card->setBackImage(kBack);
    EXPECT_EQ(card->getImage()->getTexture(), picture(kBack));
}

// ---- input cards

InputCardSprite* waitAnyCard() {
    // Reads the card's picture, back picture, input layout and multiplier from the device manager
    // for its current target. Setting cardIndex and cardSet lets setBackImage look the layout and
    // multiplier up again later.
    const CardRef ref = *CardCatalogue::findCard("wait_any");
    DeviceManager* devices = DeviceManager::getInstance();
    InputCardSprite* card = InputCardSprite::create(devices->getCardImage(ref.index, ref.cardSet),
                                                    devices->getCardCodeImage(ref.index, ref.cardSet),
                                                    devices->getInputLayout(ref.index, ref.cardSet),
                                                    devices->getCardCode(ref.index, ref.cardSet).multiplier);
    card->cardIndex = static_cast<int>(ref.index);
    card->cardSet = static_cast<int>(ref.cardSet);
    return card;
}

struct BackNumberCase {
    const char* text;
    float multiplier;
    const char* shown;
};

class BackNumberTest : public ::testing::TestWithParam<BackNumberCase> {};

TEST_P(BackNumberTest, IsTheRoundedProductInSixSignificantDigits) {
    const BackNumberCase c = GetParam();
    EXPECT_EQ(InputCardSprite::backNumberText(c.text, c.multiplier), c.shown)
        << c.text << " x " << c.multiplier;
}

// Worked cases: 0.01 times 60 is 0.6 and shows 1; halves go up, 2.5 to 3 and 0.5 to 1; a leading
// number is read from "12a", "abc" gives 0 and empty text stays empty. Six significant digits keep
// 999999 but give 1e+06 for 1000000 and 1.23457e+06 for 1234567.
INSTANTIATE_TEST_SUITE_P(Numbers, BackNumberTest,
                         ::testing::Values(BackNumberCase{"3", 1000, "3000"},
                                           BackNumberCase{"1234567", 1, "1.23457e+06"},
                                           BackNumberCase{"", 1000, ""}, BackNumberCase{"2.5", 1, "3"},
                                           BackNumberCase{"0.5", 1, "1"}, BackNumberCase{"1.5", 60, "90"},
                                           BackNumberCase{"0.01", 60, "1"}, BackNumberCase{"12a", 1, "12"},
                                           BackNumberCase{"abc", 60, "0"},
                                           BackNumberCase{"999999", 1, "999999"},
                                           BackNumberCase{"1000000", 1, "1e+06"}));

TEST_F(CardSpriteTest, InputCardShowsTheNumberOnBothSidesFittedToItsBoxes) {
    InputCardSprite* card = waitAnyCard();
    ASSERT_NE(card->getBigLabel(), nullptr);
    const InputLayout layout = card->getLayout();
    ASSERT_EQ(layout.size(), 3u);
    // The three labels follow the layout's order: big, small, then the back box.
    engine::LabelAtlas* labels[] = {card->getBigLabel(), card->getSmallLabel(), card->getBackLabel()};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i]->getParent(), card->getImage());
        EXPECT_EQ(labels[i]->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // Labels are children of the picture, so they turn with it; each is centred on its box's
        // origin offset by the picture's centre (100, 60).
        EXPECT_EQ(labels[i]->getPosition(), Vec2(100 + layout[i].origin.x, 60 + layout[i].origin.y));
    }
    EXPECT_FALSE(card->getBackLabel()->isVisible());

    DeviceManager::getInstance()->currentTarget = 1;  // latte: seconds become milliseconds
    card->setBackImage(DeviceManager::getInstance()->getCardCodeImage(card->cardIndex, card->cardSet));
    // After the switch to target 1 the multiplier is 1000, so "3" shows 3000 on the back.
    card->setValue("3");
    EXPECT_EQ(card->getBigLabel()->getString(), "3");
    EXPECT_EQ(card->getSmallLabel()->getString(), "3");
    EXPECT_EQ(card->getBackLabel()->getString(), "3000");
    for (std::size_t i = 0; i < 3; ++i) {
        const engine::Size size = labels[i]->getContentSize();
        // Each label is scaled evenly by the smaller of its box's width and height ratios, so the
        // number fits its box without stretching. The back label's x scale is negative, hence the
        // absolute value.
        const float scale = std::min(layout[i].size.width / size.width, layout[i].size.height / size.height);
        EXPECT_FLOAT_EQ(std::fabs(labels[i]->getScaleX()), scale) << i;
        EXPECT_FLOAT_EQ(labels[i]->getScaleY(), scale) << i;
    }
    EXPECT_LT(card->getBackLabel()->getScaleX(), 0.0f) << "mirrored for the turned picture";
    EXPECT_GT(card->getBigLabel()->getScaleX(), 0.0f);

    card->setValue("");
    EXPECT_EQ(card->getBigLabel()->getString(), "");
    EXPECT_EQ(card->getSmallLabel()->getString(), "");
    EXPECT_EQ(card->getBackLabel()->getString(), "");
}

TEST_F(CardSpriteTest, TargetSwitchRecomputesTheBackNumberButKeepsTheValue) {
    InputCardSprite* card = waitAnyCard();
    card->setValue("2");
    EXPECT_EQ(card->getBackLabel()->getString(), "120");  // jam waits in sixtieths
    // Kept so the test can show that setBackImage moves the back label into the other target's
    // third layout box.
    const Vec2 jamBox = card->getBackLabel()->getPosition();

    DeviceManager* devices = DeviceManager::getInstance();
    devices->currentTarget = 1;
    card->setBackImage(devices->getCardCodeImage(card->cardIndex, card->cardSet));
    EXPECT_EQ(card->getValue(), "2");
    EXPECT_EQ(card->getBigLabel()->getString(), "2");
    EXPECT_EQ(card->getBackLabel()->getString(), "2000");
    EXPECT_EQ(card->getMultiplier(), 1000.0f);
    const engine::Rect box = devices->getInputLayout(card->cardIndex, card->cardSet)[2];
    EXPECT_EQ(card->getBackLabel()->getPosition(), Vec2(100 + box.origin.x, 60 + box.origin.y));
    EXPECT_NE(card->getBackLabel()->getPosition(), jamBox);
    EXPECT_LT(card->getBackLabel()->getScaleX(), 0.0f);
}

TEST_F(CardSpriteTest, TurningAnInputCardSwapsWhichNumbersShow) {
    InputCardSprite* card = waitAnyCard();
    placed(card);
    card->setValue("4");
    // Turning the card shows the back label and hides the two front labels; turning it again swaps
    // them back.
    card->flip();
    harness.step(0.5f);
    EXPECT_FALSE(card->getBigLabel()->isVisible());
    EXPECT_FALSE(card->getSmallLabel()->isVisible());
    EXPECT_TRUE(card->getBackLabel()->isVisible());
    card->flip();
    harness.step(0.5f);
    EXPECT_TRUE(card->getBigLabel()->isVisible());
    EXPECT_TRUE(card->getSmallLabel()->isVisible());
    EXPECT_FALSE(card->getBackLabel()->isVisible());
}

TEST_F(CardSpriteTest, ShortLayoutGivesAnInputCardWithoutNumbersThatStillKeepsItsValue) {
    InputCardSprite* card =
        InputCardSprite::create(kFront, kBack, InputLayout{{0, 0, 10, 10}, {0, 0, 5, 5}}, 60);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getBigLabel(), nullptr);
    EXPECT_EQ(card->getBackLabel(), nullptr);
    card->setValue("7");
    card->onFlipped();
    EXPECT_EQ(card->getValue(), "7");

    // Once the card is known as a real input card, its layout brings the numbers.
    const CardRef ref = *CardCatalogue::findCard("wait_any");
    card->cardIndex = static_cast<int>(ref.index);
    card->cardSet = static_cast<int>(ref.cardSet);
    // With index and set now pointing at wait_any, setBackImage reads its full layout and adds the
    // labels; "7" times the multiplier of 60 shows 420.
    card->setBackImage(kBack);
    ASSERT_NE(card->getBackLabel(), nullptr);
    EXPECT_EQ(card->getBackLabel()->getString(), "420");
}

}  // namespace
