#include <gtest/gtest.h>

#include <stdexcept>

#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"

namespace {

class DeviceManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        device()->init();
        localized()->setLanguage(LocalizedResources::japanese);
        savedPaths_ = localized()->listedPaths;
    }
    void TearDown() override {
        device()->init();
        localized()->listedPaths = savedPaths_;
    }
    static DeviceManager* device() { return DeviceManager::getInstance(); }
    static LocalizedResources* localized() { return LocalizedResources::getInstance(); }
    std::vector<std::string> savedPaths_;
};

TEST_F(DeviceManagerTest, FreshStateIsJamAndBasic) {
    EXPECT_EQ(device(), DeviceManager::getInstance());
    EXPECT_EQ(device()->currentTarget, 0);
    EXPECT_EQ(device()->currentCardSet, 0);
    EXPECT_EQ(device()->getDefaultDelayMs(), 50);
    EXPECT_EQ(device()->getLineTerminator(), "\r\n");
    EXPECT_TRUE(device()->isNumberedLines());
    EXPECT_EQ(device()->getStatementSeparator(), ":");
}

TEST_F(DeviceManagerTest, LookupsFollowTheCurrentTarget) {
    device()->currentTarget = 1;
    EXPECT_EQ(device()->getCardCodeImage(2, 2), "res/cards/full/latte/r_waita_latte.png");
    EXPECT_EQ(device()->getCardCode(2, 2).text, "sleep(@);");
    EXPECT_EQ(device()->getInputLayout(8, 2)[2], engine::Rect(-37, -9, 15, 20));
    EXPECT_EQ(device()->getInputNumberImage(), "res/r_input_num_latte_l.png");
    EXPECT_EQ(device()->getDefaultDelayMs(), 5);
    EXPECT_EQ(device()->getInterruptCode().text, " ");
    EXPECT_EQ(device()->getHeaderCodes().size(), 2u);
    EXPECT_EQ(device()->getFooterCodes()[1].text, "\x04");

    device()->currentTarget = 0;
    EXPECT_EQ(device()->getCardCodeImage(2, 2), "res/cards/full/jam/r_waita_jam.png");
    EXPECT_EQ(device()->getResetCode().text, "\nLED0:OUT1,0:OUT2,0:OUT3,0:OUT4,0:OUT5,0:OUT6,0\n");
    EXPECT_EQ(device()->getCounterDeclaration(), "");
    device()->currentTarget = 1;
    EXPECT_EQ(device()->getCounterDeclaration(), "var ");
    device()->currentTarget = 0;
}

TEST_F(DeviceManagerTest, CardIndexPastTheEndGivesEmptyAnswers) {
    EXPECT_EQ(device()->getCardCode(6, 0), CardCode());
    EXPECT_EQ(device()->getCardCode(6, 0).delayMs, -1);
    EXPECT_EQ(device()->getCardImage(6, 0), "");
    EXPECT_EQ(device()->getCardImage(22, 2), "");
    EXPECT_EQ(device()->getCardCodeImage(15, 1), "");
    EXPECT_TRUE(device()->getInputLayout(99, 2).empty());
    EXPECT_EQ(device()->getCardImage(21, 2), "res/cards/full/r_out6_off.png");
}

TEST_F(DeviceManagerTest, CardSetOrTargetOutOfRangeThrows) {
    EXPECT_THROW(device()->getCardImage(0, 3), std::out_of_range);
    EXPECT_THROW(device()->getCardCode(0, 3), std::out_of_range);
    EXPECT_THROW(device()->getSetTabImage(3), std::out_of_range);
    device()->currentTarget = 2;
    EXPECT_THROW(device()->getCardCode(0, 0), std::out_of_range);
    EXPECT_THROW(device()->getDefaultDelayMs(), std::out_of_range);
    device()->currentTarget = -1;
    EXPECT_THROW(device()->getInputNumberImage(), std::out_of_range);
    device()->currentTarget = 0;
    device()->currentCardSet = 5;
    EXPECT_THROW(device()->getCardImage(0), std::out_of_range);
}

TEST_F(DeviceManagerTest, SetTabShowsOnPictureOnlyForTheCurrentSet) {
    device()->currentCardSet = 1;
    EXPECT_EQ(device()->getSetTabImage(1), "res/cards/r_paprika_on.png");
    EXPECT_EQ(device()->getSetTabImage(0), "res/cards/r_basic_off.png");
    EXPECT_EQ(device()->getSetTabImage(2), "res/cards/r_full_off.png");
    EXPECT_EQ(device()->getCardImage(3), "res/cards/pap/r_pap_left1-1.png");
}

TEST_F(DeviceManagerTest, CardAndTabPicturesAreLocalisedButTargetPicturesAreNot) {
    localized()->setLanguage(0);
    localized()->listedPaths = {"res/cards/basic/r_led1.png", "res/cards/r_basic_on.png",
                                "res/cards/full/jam/r_waita_jam.png", "res/r_input_num_jam_l.png"};
    EXPECT_EQ(device()->getCardImage(0, 0), "res_en/cards/basic/r_led1.png");
    EXPECT_EQ(device()->getCardImage(1, 0), "res/cards/basic/r_led0.png");
    EXPECT_EQ(device()->getSetTabImage(0), "res_en/cards/r_basic_on.png");
    EXPECT_EQ(device()->getCardCodeImage(2, 2), "res_en/cards/full/jam/r_waita_jam.png");
    EXPECT_EQ(device()->getInputNumberImage(), "res/r_input_num_jam_l.png");
}

}  // namespace
