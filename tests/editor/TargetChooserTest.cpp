#include "editor/TargetChooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/testing/HeadlessHarness.h"
#include "support/TouchCountingLayer.h"

namespace {

namespace fs = std::filesystem;
using engine::HeadlessHarness;
using engine::Vec2;

constexpr int32_t jam = 0, latte = 1;
// The right panel's target button: 120 × 60 points at (954, 504).
const Vec2 button(954, 504);

engine::Texture2D* picture(const std::string& path) {
    return engine::Director::getInstance()->getTextureCache()->addImage(path);
}

// The chooser over an editor stand-in that counts the touches reaching it and
// records the target each time the editor is asked to apply it.
class TargetChooserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = HeadlessHarness::makeTempDirectory();
        for (std::size_t target = 0; target < CardCatalogue::targetCount; ++target) {
            const auto& [on, plain] = CardCatalogue::targetButtonImage(target);
            for (const std::string& path : {on, plain}) {
                fs::create_directories((fs::path(folder) / path).parent_path());
                // The latte pictures are wider, so the spacing rule shows.
                HeadlessHarness::writeSolidPng(folder + "/" + path, target == 0 ? 240 : 280, 120,
                                               {0, 128, 255, 255});
            }
        }
        engine::FileUtils::getInstance()->addSearchPath(folder, true);
        DeviceManager::getInstance()->init();

        editor = testsupport::addTouchCountingLayer(harness.runScene(), editorTouches);
        auto* panel = engine::Node::create();
        editor->addChild(panel);
        targetButton = engine::Sprite::create(CardCatalogue::targetButtonImage(jam).first);
        targetButton->setPosition(button);
        panel->addChild(targetButton);

        chooser = std::make_unique<TargetChooser>(
            editor, targetButton, [this] { applied.push_back(DeviceManager::getInstance()->currentTarget); });
    }
    void TearDown() override {
        chooser.reset();
        DeviceManager::getInstance()->init();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    engine::Sprite* option(int32_t target) const {
        return dynamic_cast<engine::Sprite*>(chooser->targetPopup->getChildByTag(target));
    }

    std::vector<std::string> savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    std::string folder;
    HeadlessHarness harness;
    engine::Layer* editor = nullptr;
    engine::Sprite* targetButton = nullptr;
    std::unique_ptr<TargetChooser> chooser;
    std::vector<int32_t> applied;
    int editorTouches = 0;
};

TEST_F(TargetChooserTest, OffersJamAndLatteWithTheCurrentOnePlain) {
    struct Case {
        int32_t current;
        std::string jamPicture;
        std::string lattePicture;
    };
    const std::vector<Case> cases = {
        {jam, "res/r_to_jam.png", "res/r_to_latte_on.png"},
        {latte, "res/r_to_jam_on.png", "res/r_to_latte.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        DeviceManager::getInstance()->currentTarget = c.current;
        chooser->openTargetPopup();
        engine::RefPtr<engine::Layer> popup = chooser->targetPopup;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getParent(), editor);
        EXPECT_TRUE(popup->isCascadeOpacityEnabled());

        // The dim background and exactly the two options.
        ASSERT_EQ(popup->getChildrenCount(), 3u);
        auto* dim = dynamic_cast<engine::LayerColor*>(popup->getChildren().at(0));
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->getContentSize(), engine::Size(1024, 768));
        EXPECT_EQ(dim->getColor(), engine::Color3B(127, 127, 127));
        EXPECT_EQ(dim->getOpacity(), 127);
        ASSERT_NE(option(jam), nullptr);
        ASSERT_NE(option(latte), nullptr);
        EXPECT_EQ(option(jam)->getTexture(), picture(c.jamPicture));
        EXPECT_EQ(option(latte)->getTexture(), picture(c.lattePicture));

        // Jam 100 points above the button; latte 20 points to its left.
        EXPECT_EQ(option(jam)->getPosition(), button + Vec2(0, 100));
        EXPECT_EQ(option(latte)->getPosition(), Vec2(954 - 60 - 20 - 70, 604));

        EXPECT_EQ(popup->getOpacity(), 0);
        harness.step(0.1f);
        EXPECT_EQ(popup->getOpacity(), 255);
        chooser->openTargetPopup();  // already open: the same chooser stays
        EXPECT_EQ(chooser->targetPopup, popup);
        chooser->closeTargetPopup();
        harness.step(0.3f);
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

TEST_F(TargetChooserTest, ChoosingLatteSwitchesTheTargetAndAppliesItAfterTheFade) {
    chooser->openTargetPopup();
    harness.step(0.1f);
    engine::RefPtr<engine::Layer> popup = chooser->targetPopup;
    engine::RefPtr<engine::Sprite> latteOption = option(latte);
    const Vec2 at = latteOption->getPosition();

    harness.touchBegan(0, at.x, at.y);
    EXPECT_EQ(latteOption->getOpacity(), 128);
    harness.touchEnded(0, at.x, at.y);
    EXPECT_EQ(latteOption->getOpacity(), 255);
    EXPECT_EQ(DeviceManager::getInstance()->currentTarget, latte);
    // Until the chooser closes on the next step, no second choice is taken.
    const Vec2 jamAt = option(jam)->getPosition();
    harness.tap(0, jamAt.x, jamAt.y);
    EXPECT_EQ(DeviceManager::getInstance()->currentTarget, latte);
    EXPECT_EQ(chooser->targetPopup, popup);

    harness.stepFrames(1);
    EXPECT_EQ(chooser->targetPopup, nullptr);
    harness.stepFrames(1);
    EXPECT_LT(popup->getOpacity(), 255);
    EXPECT_TRUE(applied.empty());
    harness.step(0.1f);
    // Slid onto the button, faded, applied once, gone.
    EXPECT_EQ(latteOption->getPosition(), button);
    EXPECT_EQ(applied, std::vector<int32_t>{latte});
    harness.stepFrames(1);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(applied, std::vector<int32_t>{latte});
    EXPECT_EQ(editorTouches, 0);
}

TEST_F(TargetChooserTest, APressSlidOffAnOptionChoosesNothing) {
    chooser->openTargetPopup();
    const Vec2 at = option(latte)->getPosition();
    harness.touchBegan(0, at.x, at.y);
    harness.touchEnded(0, 300, 300);
    harness.step(0.2f);
    EXPECT_EQ(DeviceManager::getInstance()->currentTarget, jam);
    EXPECT_NE(chooser->targetPopup, nullptr);
    EXPECT_TRUE(applied.empty());
}

TEST_F(TargetChooserTest, TappingTheBackgroundClosesAndAppliesTheUnchangedTarget) {
    DeviceManager::getInstance()->currentTarget = latte;
    chooser->openTargetPopup();
    engine::RefPtr<engine::Layer> popup = chooser->targetPopup;
    harness.tap(0, 500, 300);
    EXPECT_EQ(chooser->targetPopup, popup);  // on the next step
    harness.step(0.2f);
    EXPECT_EQ(chooser->targetPopup, nullptr);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(applied, std::vector<int32_t>{latte});
    EXPECT_EQ(editorTouches, 0);

    harness.tap(0, 500, 300);
    EXPECT_EQ(editorTouches, 1);
}

TEST_F(TargetChooserTest, AChooserDestroyedWhileClosingLeavesTheFadeToFinish) {
    chooser->openTargetPopup();
    engine::RefPtr<engine::Layer> popup = chooser->targetPopup;
    chooser->closeTargetPopup();
    chooser.reset();  // before the close step: the chooser goes at once
    EXPECT_EQ(popup->getParent(), nullptr);
    harness.step(0.2f);
    EXPECT_TRUE(applied.empty());
    harness.tap(0, 500, 300);
    EXPECT_EQ(editorTouches, 1);
}

}  // namespace
