#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "EditorPictures.h"
#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "editor/FieldModel.h"
#include "editor/InputCardSprite.h"
#include "engine/core/Director.h"
#include "engine/testing/HeadlessHarness.h"
#include "link/ProgramTextGenerator.h"

using engine::Vec2;

namespace {

// Rows 70 x 130 tiles; slots 240 wide; cards 200 x 120. A card attached to
// row i has its centre 100 right of the slot connector.
class FieldModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useEditorPictures();
        DeviceManager::getInstance()->init();
        scene = harness.runScene();
        view = FieldModel::createFieldView(nullptr);
        scene->addChild(view);
        model = FieldModel::create(view);
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override { DeviceManager::getInstance()->init(); }

    Vec2 slotPoint(int row) const { return model->getRow(row).connectorPoint; }
    // Where a card's centre lies when its connector is at the slot connector plus offset.
    Vec2 cardCentreAt(int row, Vec2 offset = {}) const { return slotPoint(row) + offset + Vec2(100, 0); }

    CardSprite* card(const char* name, Vec2 position) {
        const CardRef ref = *CardCatalogue::findCard(name);
        return model->createCard(static_cast<int>(ref.index), static_cast<int>(ref.cardSet), position, 255);
    }
    // A new card dropped next to row's slot and attached there.
    CardSprite* attached(int row, const char* name = "led1") {
        CardSprite* c = card(name, cardCentreAt(row, Vec2(-10, 7)));
        model->snapToNearest(c);
        c->setPosition(cardCentreAt(row));
        EXPECT_EQ(model->getRow(row).card(), c);
        return c;
    }
    void dragAlone(CardSprite* c, Vec2 delta) {
        model->holdCard(c);
        model->dragCards(c, delta);
    }
    void fillAllRows(std::vector<CardSprite*>& cards) {
        for (int row = 0; row < FieldModel::kRowCount; ++row) {
            cards.push_back(attached(row));
        }
    }

    engine::HeadlessHarness harness;
    engine::Scene* scene = nullptr;
    FieldScrollView* view = nullptr;
    std::unique_ptr<FieldModel> model;
};

void expectCountsMatchTheField(const FieldModel& model) {
    std::map<std::pair<int, int>, int> recount;
    for (CardSprite* c : model.fieldCards) {
        ++recount[{c->cardSet, c->cardIndex}];
    }
    for (std::size_t set = 0; set < model.usageCounts.size(); ++set) {
        ASSERT_EQ(model.usageCounts[set].size(), CardCatalogue::cardCount(set));
        for (std::size_t index = 0; index < model.usageCounts[set].size(); ++index) {
            ASSERT_EQ(model.usageCounts[set][index], (recount[{int(set), int(index)}]))
                << set << "/" << index;
        }
    }
}

// Every attachment is mutual, each slot holds one card and each card one slot.
void expectAttachmentsConsistent(const FieldModel& model) {
    std::set<const CardSprite*> held;
    for (const FieldRow& row : model.getRows()) {
        if (CardSprite* c = row.card()) {
            ASSERT_TRUE(model.fieldCards.contains(c));
            ASSERT_EQ(c->connector.partner, row.slotCard.get());
            ASSERT_TRUE(held.insert(c).second);
            ASSERT_EQ(row.slotCard->getColor(), FieldModel::kTakenSlotTint);
        } else {
            ASSERT_EQ(row.slotCard->getColor(), FieldModel::kFreeTint);
        }
    }
    for (CardSprite* c : model.fieldCards) {
        if (c->connector.partner) {
            ASSERT_EQ(c->connector.partner->connector.partner, c);
        }
    }
}

TEST_F(FieldModelTest, FieldViewAndRowsAreLaidOutFromThePictureSizes) {
    EXPECT_EQ(view->getContentSize(), engine::Size(1536, 768 * 7.33f));
    EXPECT_NEAR(view->getScrollOffset().y, -768 * 6.33f, 1e-2);
    EXPECT_EQ(view->getScrollAxes(), ScrollAxes::Vertical);
    EXPECT_FALSE(view->elastic);
    EXPECT_EQ(view->minZoom, 0.5f);
    EXPECT_EQ(view->maxZoom, 1.0f);

    ASSERT_EQ(model->getRows().size(), 40u);
    for (int i : {0, 1, 20, 39}) {
        const FieldRow& row = model->getRow(i);
        const float y = static_cast<float>(768 * 7.33 - 50 - (i + 0.5) * 130);
        EXPECT_EQ(row.lineNumber, 10 * (i + 1));
        EXPECT_EQ(row.numberTile->getPosition(), Vec2(507.5f, y)) << i;
        EXPECT_EQ(row.slotCard->getPosition(), Vec2(662.5f, y));
        EXPECT_EQ(row.connectorPoint, Vec2(547.5f, y));
        EXPECT_EQ(row.connectorFacing, Vec2(-1, 0));
        EXPECT_EQ(row.lineLabel->getString(), std::to_string(10 * (i + 1)));
        EXPECT_EQ(row.lineLabel->getAnchorPoint(), Vec2(1, 0.5f));
        EXPECT_EQ(row.lineLabel->getPosition(), Vec2(537.5f, y));
        EXPECT_EQ(row.lineLabel->getScale(), 1.5f);
        EXPECT_EQ(row.addButton->getPosition(), Vec2(454.5f, y + 65));
        EXPECT_EQ(row.deleteButton->getPosition(), Vec2(454.5f, y));
        EXPECT_EQ(row.addButton->getTag(), i);
        EXPECT_EQ(row.deleteButton->getTag(), i);
        EXPECT_EQ(row.slotCard->up, i > 0 ? model->getRow(i - 1).slotCard.get() : nullptr);
        EXPECT_EQ(row.slotCard->down, i < 39 ? model->getRow(i + 1).slotCard.get() : nullptr);
        EXPECT_EQ(row.slotCard->getFlickMark(), nullptr);
    }
}

TEST_F(FieldModelTest, CreateCardCountsItAndPicksTheNodeKind) {
    std::vector<std::pair<int, int>> refreshed;
    std::vector<CardSprite*> installed;
    model->usageLabelRefresher = [&](int index, int set) { refreshed.emplace_back(index, set); };
    model->cardListenerInstaller = [&](CardSprite* c) { installed.push_back(c); };
    CardSprite* led = card("led1", Vec2(900, 3000));
    CardSprite* wait = card("wait_any", Vec2(900, 3300));
    ASSERT_NE(led, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(dynamic_cast<InputCardSprite*>(led), nullptr);
    EXPECT_NE(dynamic_cast<InputCardSprite*>(wait), nullptr);
    EXPECT_EQ(led->getParent(), model->getField());
    EXPECT_EQ(led->getLocalZOrder(), FieldModel::kNewCardZOrder);
    EXPECT_EQ(led->connector.position, Vec2(0, 60));
    EXPECT_EQ(led->connector.facingPoint, Vec2(1, 60));
    EXPECT_EQ(model->usageCounts[0][0], 1);
    EXPECT_EQ(model->usageCounts[2][2], 1);
    EXPECT_EQ(refreshed, (std::vector<std::pair<int, int>>{{0, 0}, {2, 2}}));
    EXPECT_EQ(installed, (std::vector<CardSprite*>{led, wait}));
    EXPECT_EQ(model->fieldCards.size(), 2u);

    auto* faint = model->createCard(1, 0, Vec2(900, 2000), 150);
    EXPECT_EQ(faint->getOpacity(), 150);
}

TEST_F(FieldModelTest, CardsOutsideTheCatalogueAreSkippedAndReported) {
    for (auto [index, set] :
         {std::pair{6, 0}, std::pair{0, 3}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{22, 2}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(model->createCard(index, set, Vec2(900, 3000), 255), nullptr);
        EXPECT_EQ(model->restoreCard(index, set, Vec2(900, 3000), 3, "5"), nullptr);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("tab " + std::to_string(set) + " index " + std::to_string(index)),
                  std::string::npos)
            << errors;
    }
    EXPECT_TRUE(model->fieldCards.empty());
    expectCountsMatchTheField(*model);
}

struct SnapCase {
    float zoom;
    int distance;
};

class FieldSnapTest : public FieldModelTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(FieldSnapTest, SnapsWithinTheDistanceAndNotBeyond) {
    const SnapCase c = GetParam();
    view->setZoom(c.zoom);
    EXPECT_EQ(model->snapDistance(), c.distance);
    const float d = static_cast<float>(c.distance);

    CardSprite* near = card("led1", cardCentreAt(20, Vec2(-(d - 0.5f), 0)));
    dragAlone(near, Vec2());
    EXPECT_EQ(model->getRow(20).card(), near);
    EXPECT_EQ(near->getPosition(), cardCentreAt(20)) << "pulled onto the slot";
    EXPECT_EQ(model->getSnapTarget(), model->getRow(20).slotCard.get());
    EXPECT_EQ(model->getRow(20).slotCard->getColor(), FieldModel::kTakenSlotTint);

    model->unstick();
    CardSprite* far = card("led1", cardCentreAt(10, Vec2(-d, 0)));
    dragAlone(far, Vec2());
    EXPECT_EQ(far->connector.partner, nullptr) << "exactly the distance is too far";
    EXPECT_EQ(model->getRow(10).card(), nullptr);
    EXPECT_EQ(far->getPosition(), cardCentreAt(10, Vec2(-d, 0)));
}

INSTANTIATE_TEST_SUITE_P(Zooms, FieldSnapTest,
                         ::testing::Values(SnapCase{1.0f, 60}, SnapCase{0.75f, 80}, SnapCase{0.7f, 85},
                                           SnapCase{0.5f, 120}));

TEST_F(FieldModelTest, ATieGoesToTheEarlierRow) {
    view->setZoom(0.5f);  // reach 120: both neighbours are 65 away
    CardSprite* c = card("led1", cardCentreAt(11, Vec2(0, 65)));
    dragAlone(c, Vec2());
    EXPECT_EQ(model->getRow(10).card(), c);
    EXPECT_EQ(model->getRow(11).card(), nullptr);
}

TEST_F(FieldModelTest, TwoCardsForOneSlotTheFirstTakesIt) {
    CardSprite* first = card("led1", cardCentreAt(5, Vec2(-20, 10)));
    CardSprite* second = card("led0", cardCentreAt(5, Vec2(-5, -5)));
    dragAlone(first, Vec2());
    model->unstick();
    dragAlone(second, Vec2());
    EXPECT_EQ(model->getRow(5).card(), first);
    EXPECT_EQ(second->connector.partner, nullptr);
    EXPECT_EQ(second->getPosition(), cardCentreAt(5, Vec2(-5, -5)));
}

TEST_F(FieldModelTest, AStuckCardWaitsForTheDriftThenJumpsByAllOfIt) {
    CardSprite* c = attached(20);
    model->stickToSlot(c);
    model->holdCard(c);
    ASSERT_EQ(model->getSnapTarget(), model->getRow(20).slotCard.get());
    for (int i = 0; i < 3; ++i) {
        model->dragCards(c, Vec2(0, 20));  // 60 in all: not past the distance
    }
    EXPECT_EQ(c->getPosition(), cardCentreAt(20));
    EXPECT_EQ(model->getSnapDrift(), Vec2(0, 60));
    EXPECT_EQ(model->getRow(20).card(), c);

    model->dragCards(c, Vec2(0, 5));
    EXPECT_EQ(c->getPosition(), cardCentreAt(20, Vec2(0, 65))) << "exactly under the finger";
    EXPECT_EQ(model->getSnapTarget(), nullptr);
    EXPECT_EQ(model->getSnapDrift(), Vec2());
    EXPECT_EQ(c->connector.partner, nullptr);
    EXPECT_EQ(model->getRow(20).card(), nullptr);
    expectAttachmentsConsistent(*model);
}

struct ClampCase {
    const char* name;
    Vec2 delta;
    float zoom;
};

class FieldClampTest : public FieldModelTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(FieldClampTest, ABlockCannotLeaveTheField) {
    const ClampCase c = GetParam();
    view->setZoom(c.zoom);
    // A free block of two cards, the second below and right of the first.
    CardSprite* a = card("led1", Vec2(900, 3000));
    CardSprite* b = card("led0", Vec2(950, 2870));
    a->down = b;
    b->up = a;
    model->collectBlock(a);
    ASSERT_EQ(model->getDragGroup().size(), 2u);
    model->dragCards(a, c.delta);
    engine::Node* field = model->getField();
    const float zoom = model->zoom();
    const float leftEdge = field->convertToWorldSpace(a->getPosition()).x - 100 * zoom;
    const float rightEdge = field->convertToWorldSpace(b->getPosition()).x + 100 * zoom;
    if (c.delta.x < 0) {
        EXPECT_NEAR(leftEdge, 275, 1e-3) << c.name;
    } else if (c.delta.x > 0) {
        EXPECT_NEAR(rightEdge, 1019, 1e-3) << c.name;
    }
    if (c.delta.y < 0) {
        EXPECT_NEAR(b->getPositionY(), 60, 1e-3) << c.name;
    } else if (c.delta.y > 0) {
        EXPECT_NEAR(a->getPositionY(), view->getContentSize().height - 60, 1e-2) << c.name;
    }
    EXPECT_EQ(b->getPosition() - a->getPosition(), Vec2(50, -130)) << "the block keeps its shape";
}

INSTANTIATE_TEST_SUITE_P(Edges, FieldClampTest,
                         ::testing::Values(ClampCase{"tray edge", Vec2(-3000, 0), 1.0f},
                                           ClampCase{"right edge", Vec2(3000, 0), 1.0f},
                                           ClampCase{"bottom", Vec2(0, -9000), 1.0f},
                                           ClampCase{"top", Vec2(0, 9000), 1.0f},
                                           ClampCase{"tray edge zoomed out", Vec2(-3000, 0), 0.5f},
                                           ClampCase{"right edge zoomed out", Vec2(3000, 0), 0.5f}));

struct RowShiftCase {
    bool insert;
    int row;
};

class FieldRowShiftTest : public FieldModelTest, public ::testing::WithParamInterface<RowShiftCase> {};

TEST_P(FieldRowShiftTest, ShiftsEveryCardOfAFullField) {
    const RowShiftCase c = GetParam();
    model->trashIcon = engine::Sprite::create("res/r_card_clean.png");
    model->trashIcon->setPosition(Vec2(950, 700));
    scene->addChild(model->trashIcon.get());
    std::vector<CardSprite*> before;
    fillAllRows(before);
    if (c.insert) {
        model->insertRow(c.row);
    } else {
        model->deleteRow(c.row);
    }
    EXPECT_GT(model->trashIcon->getNumberOfRunningActions(), 0u) << "a card went to the trash";
    harness.step(0.2f);

    // Held here so that it can be looked at after its flight.
    const engine::RefPtr<CardSprite> removed(c.insert ? before[39] : before[static_cast<std::size_t>(c.row)]);
    EXPECT_FALSE(model->fieldCards.contains(removed.get()));
    EXPECT_EQ(model->fieldCards.size(), 39u);
    for (int row = 0; row < 40; ++row) {
        CardSprite* expected = nullptr;
        if (c.insert) {
            expected = row < c.row ? before[row] : row == c.row ? nullptr : before[row - 1];
        } else {
            expected = row < c.row ? before[row] : row == 39 ? nullptr : before[row + 1];
        }
        ASSERT_EQ(model->getRow(row).card(), expected) << "row " << row;
        if (expected) {
            EXPECT_NEAR(expected->getPositionY(), cardCentreAt(row).y, 1e-2) << "row " << row;
        }
    }
    expectAttachmentsConsistent(*model);
    expectCountsMatchTheField(*model);
    harness.step(0.5f);
    EXPECT_EQ(removed->getParent(), nullptr) << "the removed card has flown away";
}

INSTANTIATE_TEST_SUITE_P(Rows, FieldRowShiftTest,
                         ::testing::Values(RowShiftCase{true, 0}, RowShiftCase{true, 20},
                                           RowShiftCase{true, 39}, RowShiftCase{false, 0},
                                           RowShiftCase{false, 20}, RowShiftCase{false, 39}));

TEST_F(FieldModelTest, DeletingAnEmptyRowShiftsWithoutATrashFlash) {
    model->trashIcon = engine::Sprite::create("res/r_card_clean.png");
    scene->addChild(model->trashIcon.get());
    CardSprite* below = attached(8);
    model->deleteRow(6);
    EXPECT_EQ(model->trashIcon->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(model->getRow(7).card(), below);
    model->insertRow(-1);
    model->deleteRow(40);  // out of range: nothing happens
    EXPECT_EQ(model->getRow(7).card(), below);
}

TEST_F(FieldModelTest, RepeatedInsertsBeforeTheMoveEndsLandOnTheRightRow) {
    CardSprite* c = attached(3);
    model->insertRow(0);
    harness.stepFrames(2);
    model->insertRow(0);
    harness.step(0.3f);
    EXPECT_EQ(model->getRow(5).card(), c);
    EXPECT_NEAR(c->getPositionY(), cardCentreAt(5).y, 1e-2);
}

TEST_F(FieldModelTest, CollectBlockTakesTheFollowingRowsOrTheDownChain) {
    CardSprite* r3 = attached(3);
    CardSprite* r4 = attached(4);
    CardSprite* r5 = attached(5);
    attached(7);
    model->collectBlock(r3);
    EXPECT_EQ(model->getDragGroup().data(), (std::vector<CardSprite*>{r3, r4, r5}));
    model->collectBlock(r4);
    EXPECT_EQ(model->getDragGroup().data(), (std::vector<CardSprite*>{r4, r5}));
    CardSprite* r39 = attached(39);
    model->collectBlock(r39);
    EXPECT_EQ(model->getDragGroup().data(), (std::vector<CardSprite*>{r39}));

    // Free cards follow their own links, and a loop of links ends.
    CardSprite* a = card("led1", Vec2(1200, 3000));
    CardSprite* b = card("led1", Vec2(1200, 2800));
    CardSprite* d = card("led1", Vec2(1200, 2600));
    a->down = b;
    b->down = d;
    d->down = a;
    model->collectBlock(a);
    EXPECT_EQ(model->getDragGroup().data(), (std::vector<CardSprite*>{a, b, d}));
    model->collectBlock(nullptr);
    EXPECT_TRUE(model->getDragGroup().empty());
}

TEST_F(FieldModelTest, AttachingLinksNeighboursAndDraggingAwayCutsThem) {
    CardSprite* above = attached(10);
    CardSprite* below = attached(12);
    CardSprite* middle = card("led1", cardCentreAt(11, Vec2(-20, 0)));
    dragAlone(middle, Vec2());
    EXPECT_EQ(middle->up, above);
    EXPECT_EQ(above->down, middle);
    EXPECT_EQ(middle->down, below);
    EXPECT_EQ(below->up, middle);

    model->unstick();
    model->dragCards(middle, Vec2(300, 0));
    EXPECT_EQ(middle->up, nullptr);
    EXPECT_EQ(above->down, nullptr);
    EXPECT_EQ(middle->down, nullptr);
    EXPECT_EQ(below->up, nullptr);
}

TEST_F(FieldModelTest, DraggedBlockSnapsTogether) {
    CardSprite* a = attached(3);
    CardSprite* b = attached(4);
    model->collectBlock(a);
    model->stickToSlot(a);
    ASSERT_EQ(model->getSnapTarget(), model->getRow(3).slotCard.get());
    model->dragCards(a, Vec2(0, -130 * 5));  // past the drift: the block jumps five rows down
    EXPECT_EQ(model->getRow(8).card(), a);
    EXPECT_EQ(model->getRow(9).card(), b);
    EXPECT_EQ(model->getRow(3).card(), nullptr);
    EXPECT_EQ(model->getRow(4).card(), nullptr);
    expectAttachmentsConsistent(*model);
}

TEST_F(FieldModelTest, RaiseGroupKeepsZOrdersOneToN) {
    std::vector<CardSprite*> cards;
    for (int i = 0; i < 5; ++i) {
        cards.push_back(card("led1", Vec2(1200, 1000 + 150 * i)));
        model->holdCard(cards.back());
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cards[i]->getLocalZOrder(), i + 1);
    }
    // A chain of the second and fourth card is a group of two.
    cards[1]->down = cards[3];
    cards[3]->up = cards[1];
    model->collectBlock(cards[1]);
    ASSERT_EQ(model->getDragGroup().data(), (std::vector<CardSprite*>{cards[1], cards[3]}));
    model->raiseGroup();
    std::vector<int> z;
    for (CardSprite* c : cards) {
        z.push_back(c->getLocalZOrder());
    }
    EXPECT_EQ(z, (std::vector<int>{1, 5, 2, 4, 3}));

    model->removeCard(cards[0]);  // leaves a gap
    model->holdCard(cards[2]);
    std::vector<int> after;
    for (CardSprite* c : model->fieldCards) {
        after.push_back(c->getLocalZOrder());
    }
    EXPECT_EQ(after, (std::vector<int>{3, 4, 2, 1}));
}

TEST_F(FieldModelTest, RemoveCardDetachesUncountsAndFliesAway) {
    std::vector<std::pair<int, int>> refreshed;
    model->usageLabelRefresher = [&](int index, int set) { refreshed.emplace_back(index, set); };
    CardSprite* c = attached(2, "wait1");
    CardSprite* next = attached(3);
    refreshed.clear();
    engine::RefPtr<CardSprite> watch(c);
    model->removeCard(c);
    EXPECT_EQ(model->getRow(2).card(), nullptr);
    EXPECT_EQ(model->getRow(2).slotCard->getColor(), FieldModel::kFreeTint);
    EXPECT_EQ(model->usageCounts[0][2], 0);
    EXPECT_EQ(refreshed, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(next->up, nullptr) << "no link to a removed card survives";
    model->removeCard(c);  // again: nothing more
    model->removeCard(nullptr);
    EXPECT_EQ(model->usageCounts[0][2], 0);
    EXPECT_EQ(refreshed.size(), 1u);
    harness.step(0.2f);
    EXPECT_NEAR(c->getScale(), 0.1f, 1e-4);
    harness.step(0.2f);
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST_F(FieldModelTest, RestoredCardsAttachOnlyNearAFreeSlot) {
    CardSprite* near = model->restoreCard(0, 0, cardCentreAt(6, Vec2(-30, 20)), 7, "");
    CardSprite* away = model->restoreCard(2, 2, Vec2(1300, 2000), 2, "45");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(model->getRow(6).card(), near);
    EXPECT_EQ(near->getPosition(), cardCentreAt(6, Vec2(-30, 20))) << "attached without moving";
    EXPECT_EQ(near->getLocalZOrder(), 7);
    EXPECT_EQ(away->connector.partner, nullptr);
    EXPECT_EQ(away->getValue(), "45");
    EXPECT_EQ(model->getSnapTarget(), nullptr);
}

TEST_F(FieldModelTest, RowsViewGivesTheProgramText) {
    attached(0, "led1");
    CardSprite* wait = attached(1, "wait_any");
    wait->setValue("2");
    attached(3, "loop_inf_end");
    card("led0", Vec2(1300, 3000));  // free: not part of the program
    const ProgramRowsView& rows = model->programRows();
    EXPECT_EQ(rows.rowCount(), 40u);
    EXPECT_EQ(rows.slotCount(0), 1u);
    EXPECT_EQ(rows.slotCount(40), 0u);
    EXPECT_EQ(rows.slotCard(2, 0), std::nullopt);
    EXPECT_EQ(rows.slotCard(0, 1), std::nullopt);
    int braceDepth = 0;
    EXPECT_EQ(
        ProgramTextGenerator::generateProgramLines(rows, braceDepth),
        (std::vector<TextItem>{
            {"10 LED 1\r\n", 50, true}, {"20 WAIT 120\r\n", 50, true}, {"40 GOTO @LOOP\r\n", 50, true}}));
}

TEST_F(FieldModelTest, UsageCountsMatchARecountThroughARandomSession) {
    std::mt19937 random(20261212);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto anyCard = [&]() -> CardSprite* {
        return model->fieldCards.empty()
                   ? nullptr
                   : model->fieldCards[static_cast<std::size_t>(pick(int(model->fieldCards.size())))];
    };
    for (int step = 0; step < 3000; ++step) {
        switch (pick(8)) {
            case 0:
            case 1: {
                const int set = pick(3);
                const int index = pick(int(CardCatalogue::cardCount(std::size_t(set))) + 1) - (pick(10) == 0);
                Vec2 at(float(pick(1200) + 300), float(pick(5500) + 60));
                if (pick(2) == 0) {
                    at = cardCentreAt(pick(40), Vec2(float(pick(40) - 20), float(pick(40) - 20)));
                }
                ::testing::internal::CaptureStderr();
                model->createCard(index, set, at, 255);
                ::testing::internal::GetCapturedStderr();
                break;
            }
            case 2:
                model->removeCard(anyCard());
                break;
            case 3:
                model->insertRow(pick(40));
                break;
            case 4:
                model->deleteRow(pick(40));
                break;
            case 5:
                if (CardSprite* c = anyCard()) {
                    model->collectBlock(c);
                    model->raiseGroup();
                    model->stickToSlot(c);
                    for (int i = 0; i < 3; ++i) {
                        model->dragCards(c, Vec2(float(pick(200) - 100), float(pick(200) - 100)));
                    }
                    model->endDrag();
                }
                break;
            case 6:
                model->snapToNearest(anyCard());
                break;
            default:
                harness.stepFrames(pick(20));
                break;
        }
        expectCountsMatchTheField(*model);
        expectAttachmentsConsistent(*model);
        if (::testing::Test::HasFatalFailure()) {
            FAIL() << "after step " << step;
        }
    }
}

}  // namespace
