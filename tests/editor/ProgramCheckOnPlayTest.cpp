// Play checks the program first: cards the board would refuse are marked on
// the field with a message saying what to change, and nothing is written.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "editor/NumberEntry.h"
#include "editor/ProblemMarks.h"
#include "engine/core/DesignSize.h"
#include "engine/events/EditBox.h"
#include "engine/render/LayerColor.h"
#include "link/TransferPanels.h"

namespace {

using engine::Vec2;

class ProgramCheckOnPlayTest : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        backend->setPorts({{"/dev/ttyUSB0", "IchigoJam"}});
        FennickCardSerialManager::getInstance()->searchPorts(nullptr);
    }
    void pressPlay() {
        const Vec2 play = world(probe().playButton());
        harness.tap(0, play.x, play.y);
        harness.stepFrames(2);
    }
    // The cards in rows 0, 1, ... ("name" or "name=value").
    std::vector<CardSprite*> lay(const std::vector<std::string>& cards) {
        std::vector<CardSprite*> laid;
        for (const std::string& entry : cards) {
            if (entry == "-") {
                laid.push_back(nullptr);
                continue;
            }
            const auto equals = entry.find('=');
            laid.push_back(put(entry.substr(0, equals).c_str(), static_cast<int>(laid.size()),
                               equals == std::string::npos ? "" : entry.substr(equals + 1)));
        }
        return laid;
    }
    bool framed(const CardSprite* card) const {
        return card->getChildByTag(ProblemMarks::frameTag) != nullptr &&
               editor->problemMarks().isMarked(card);
    }
    std::string message() const {
        engine::Label* label = editor->problemMarks().messageLabel();
        return label && label->getParent() ? label->getString() : "";
    }
};

TEST_F(ProgramCheckOnPlayTest, EachProblemIsMarkedOnItsCardWithItsMessageAndNothingIsSent) {
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        std::size_t markedRow;
        const char* japanese;
        const char* english;
    };
    std::vector<std::string> sevenLevels(7, "loop_3_start");
    sevenLevels.push_back("beep");
    sevenLevels.insert(sevenLevels.end(), 7, "loop_3_end");
    const Case cases[] = {
        {"empty count",
         {"loop_any_start", "beep", "loop_any_end"},
         0,
         "くりかえしの かずを いれてね",
         "Type how many times to repeat"},
        {"count 0",
         {"led1", "loop_any_start=0", "beep", "loop_any_end"},
         1,
         "くりかえしの かずを いれてね",
         "Type how many times to repeat"},
        {"count from an old file",
         {"loop_any_start=65537", "beep", "loop_any_end"},
         0,
         "1〜32767 の かずを いれてね",
         "Type a whole number from 1 to 32767"},
        {"wait from an old file",
         {"wait_any=20000"},
         0,
         "0〜546 びょうに してね",
         "Type a wait from 0 to 546 seconds"},
        {"empty wait", {"led1", "wait_any", "led0"}, 1, "まつ じかんを いれてね", "Type how long to wait"},
        {"end without start",
         {"beep", "loop_5_end"},
         1,
         "この まえに はじめの カードを おいてね",
         "Put the loop's start card before its end card"},
        {"start without end",
         {"loop_inf_start", "led1"},
         0,
         "この あとに おわりの カードを おいてね",
         "Put the loop's end card after its start card"},
        {"seven levels", sevenLevels, 6, "くりかえしの なかの くりかえしは 6こまでだよ",
         "At most 6 repeat loops can be inside each other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int language : {LocalizedResources::japanese, 0}) {
            LocalizedResources::getInstance()->setLanguage(language);
            openEditor();
            const std::vector<CardSprite*> cards = lay(c.cards);
            backend->clearRecord();
            pressPlay();

            EXPECT_EQ(backend->writeAttempts(), 0u) << "nothing goes to the port";
            EXPECT_TRUE(backend->openedPorts().empty());
            EXPECT_EQ(editor->panels().transferPanel, nullptr);
            EXPECT_EQ(editor->problemMarks().markCount(), 1u);
            for (std::size_t row = 0; row < cards.size(); ++row) {
                EXPECT_EQ(framed(cards[row]), row == c.markedRow) << "row " << row;
            }
            EXPECT_EQ(message(), language == 0 ? c.english : c.japanese);
        }
    }
}

TEST_F(ProgramCheckOnPlayTest, FixingTheMarkedCardClearsItsMarkAndThenPlaySends) {
    openEditor();
    const std::vector<CardSprite*> cards = lay({"loop_any_start", "beep", "wait_any", "loop_any_end"});
    pressPlay();
    ASSERT_TRUE(framed(cards[0]));
    ASSERT_TRUE(framed(cards[2]));
    EXPECT_EQ(message(), "くりかえしの かずを いれてね") << "the first problem's message";
    EXPECT_EQ(backend->writeAttempts(), 0u);

    typeInto(cards[0], "3");
    EXPECT_FALSE(framed(cards[0])) << "the changed card loses its mark";
    EXPECT_TRUE(framed(cards[2])) << "the other keeps it";
    EXPECT_NE(message(), "");

    typeInto(cards[2], "0.5");
    EXPECT_FALSE(framed(cards[2]));
    EXPECT_EQ(message(), "") << "the message goes with the last mark";

    pressPlay();
    harness.stepFrames(2);
    EXPECT_NE(backend->bytes().find("10 FOR I = 1 TO 3\r\n"), std::string::npos);
    EXPECT_NE(backend->bytes().find("30 WAIT 30\r\n"), std::string::npos);
}

TEST_F(ProgramCheckOnPlayTest, ARemovedCardTakesItsMarkAlongAndAFarCardIsScrolledIntoView) {
    openEditor();
    for (int row = 0; row < 34; ++row) {
        put("led1", row);
    }
    CardSprite* end = put("loop_3_end", 34);
    editor->getFieldView()->setScrollOffset(Vec2(0, editor->getFieldView()->lowestOffset().y), false);
    harness.stepFrames(1);
    ASSERT_TRUE(world(end).y < 0 || world(end).y > engine::designHeight) << "starts out of view";
    pressPlay();
    ASSERT_TRUE(framed(end));
    EXPECT_GT(world(end).y, 100);
    EXPECT_LT(world(end).y, engine::designHeight - 100);

    model().removeCard(end);
    editor->saveField();
    EXPECT_EQ(editor->problemMarks().markCount(), 0u);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(backend->writeAttempts(), 0u);
}

TEST_F(ProgramCheckOnPlayTest, AMarkGoesWhenAnotherCardMendsItsProblem) {
    openEditor();
    const std::vector<CardSprite*> cards = lay({"-", "beep", "loop_3_end", "led1", "wait_any"});
    pressPlay();
    ASSERT_TRUE(framed(cards[2]));
    ASSERT_TRUE(framed(cards[4]));
    put("led0", 5);
    editor->saveField();
    EXPECT_TRUE(framed(cards[2])) << "a change elsewhere leaves the mark of a card still wrong";
    put("loop_3_start", 0);
    editor->saveField();
    EXPECT_FALSE(framed(cards[2])) << "the start card laid before it mends the end card";
    EXPECT_TRUE(framed(cards[4]));
    EXPECT_EQ(backend->writeAttempts(), 0u);
}

TEST_F(ProgramCheckOnPlayTest, AFieldWithoutCardsSendsAsBefore) {
    openEditor();
    pressPlay();
    EXPECT_EQ(editor->problemMarks().markCount(), 0u);
    EXPECT_EQ(backend->bytes().substr(0, 1), "\x1b");
    EXPECT_NE(backend->bytes().find("RUN\r\n"), std::string::npos);
}

}  // namespace
