// Loops that show what they hold: the pairing of starts and ends into bands,
// the bands drawn beside the rows, and cards beside the rows drawn as no part
// of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EditorFixture.h"
#include "editor/LoopBandView.h"
#include "editor/LoopBands.h"

namespace {

// One character a row: R/r a repeat loop's start/end, E/e an endless loop's,
// c any other card, . an empty row.
std::vector<std::optional<CardLoop>> rows(const std::string& program) {
    // Each character gives one row; any character other than R, r, E, e or c, such as '.', gives
    // an empty optional, which is an empty row.
    std::vector<std::optional<CardLoop>> parts;
    for (char c : program) {
        switch (c) {
            case 'R':
                parts.emplace_back(CardLoop::repeatStart);
                break;
            case 'r':
                parts.emplace_back(CardLoop::repeatEnd);
                break;
            case 'E':
                parts.emplace_back(CardLoop::endlessStart);
                break;
            case 'e':
                parts.emplace_back(CardLoop::endlessEnd);
                break;
            case 'c':
                parts.emplace_back(CardLoop::none);
                break;
            default:
                parts.emplace_back();
                break;
        }
    }
    return parts;
}

// Arguments follow LoopBand's field order: the start and end card rows, the from and to rows
// drawn, whether the loop is endless, and the column.
LoopBand band(int start, int end, int from, int to, bool endless, int column) {
    return LoopBand{start, end, from, to, endless, column};
}

// Read from the cases: start and end are the rows of the paired cards, -1 where one is missing,
// and from and to are the rows the band spans. A missing end runs to the last card, not the last
// row: in cRc.c. it stops at 4. An end closes the latest start of its own kind, as r closes R past
// E in RErc.e. Bands that overlap take separate columns, the inner or shorter one at 0. Bands are
// listed in order of from, the wider first when two share it, as in Rcrr.
TEST(LoopBandsTest, PairsStartsWithEndsAndSetsNestedBandsSideBySide) {
    struct Case {
        const char* name;
        std::string program;
        std::vector<LoopBand> bands;
    };
    const std::vector<Case> cases{
        {"no cards", "....", {}},
        {"no loops", "cc.c", {}},
        {"one counted loop", "cRcr", {band(1, 3, 1, 3, false, 0)}},
        {"nested counted loops", "RcRcrr", {band(0, 5, 0, 5, false, 1), band(2, 4, 2, 4, false, 0)}},
        {"three deep",
         "RRRcrrr",
         {band(0, 6, 0, 6, false, 2), band(1, 5, 1, 5, false, 1), band(2, 4, 2, 4, false, 0)}},
        {"one after the other", "Ece.Rcr", {band(0, 2, 0, 2, true, 0), band(4, 6, 4, 6, false, 0)}},
        {"two inside one",
         "ERrRre",
         {band(0, 5, 0, 5, true, 1), band(1, 2, 1, 2, false, 0), band(3, 4, 3, 4, false, 0)}},
        {"endless inside counted", "REcer", {band(0, 4, 0, 4, false, 1), band(1, 3, 1, 3, true, 0)}},
        {"an end closes its own kind", "RErc.e", {band(0, 2, 0, 2, false, 0), band(1, 5, 1, 5, true, 1)}},
        {"start without its end runs to the last card", "cRc.c.", {band(1, -1, 1, 4, false, 0)}},
        {"end without its start runs from the first card", ".cc.ec", {band(-1, 4, 1, 4, true, 0)}},
        {"end before its start", "rcR", {band(-1, 0, 0, 0, false, 0), band(2, -1, 2, 2, false, 0)}},
        {"an extra end beside a pair", "Rcrr", {band(-1, 3, 0, 3, false, 1), band(0, 2, 0, 2, false, 0)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoopBands::pair(rows(c.program)), c.bands) << c.name << ": " << c.program;
    }
    // A band is open when its start or its end is -1.
    EXPECT_TRUE(band(-1, 3, 0, 3, false, 0).isOpen());
    EXPECT_TRUE(band(2, -1, 2, 3, false, 0).isOpen());
    EXPECT_FALSE(band(0, 3, 0, 3, false, 0).isOpen());
}

class LoopBandViewTest : public EditorFixture {
  protected:
    // Turns a point in the field's own space into the screen space the captured frame is read in.
    engine::Vec2 onScreen(float x, float y) {
        return model().getField()->convertToWorldSpace(engine::Vec2(x, y));
    }
    float rowY(int row) { return model().getRow(row).numberTile->getPositionY(); }
    // Sums the absolute red, green and blue differences, so the default 40 allows slight blending;
    // alpha is not compared.
    static bool near(engine::Color4B pixel, engine::Color4B colour, int tolerance = 40) {
        return std::abs(pixel.r - colour.r) + std::abs(pixel.g - colour.g) + std::abs(pixel.b - colour.b) <=
               tolerance;
    }
};

// The endless loop holds rows 1 to 4, so exactly one band is drawn, in column 0. The probe x is
// that column's middle, and rows are sampled at their centres and at 30 % of half a row height to
// either side.
TEST_F(LoopBandViewTest, BandSpansFromTheStartCardToTheEndCardOnScreen) {
    openEditor();
    put("led1", 0);
    put("loop_inf_start", 1);
    put("led0", 2);
    put("wait1", 3);
    put("loop_inf_end", 4);
    put("led1", 5);
    editor->saveField();
    const LoopBandView& view = editor->loopBands();
    ASSERT_EQ(view.bands().size(), 1u);
    const float x = view.columnX(0) + LoopBandView::bandWidth / 2;
    auto frame = harness.captureFrame();
    auto at = [&](float y) {
        engine::Vec2 point = onScreen(x, y);
        return harness.pixelAt(frame, point.x, point.y);
    };
    const float half = model().getRow(0).numberTile->getContentSize().height / 2;
    for (int row = 1; row <= 4; ++row) {
        for (float dy : {-half * 0.3f, 0.0f, half * 0.3f}) {
            if ((row == 1 && dy > 0) || (row == 4 && dy < 0)) {
                continue;  // beyond the cards' middles
            }
            EXPECT_TRUE(near(at(rowY(row) + dy), LoopBandView::endlessColour))
                << "row " << row << " dy " << dy;
        }
    }
    // The outside points use a looser 120, so that only a pixel clearly close to the band colour
    // fails: row 0, rows 1 and 4 half a half-height past their middles away from the loop, and row
    // 5.
    for (float y : {rowY(0), rowY(1) + half * 0.5f, rowY(4) - half * 0.5f, rowY(5)}) {
        EXPECT_FALSE(near(at(y), LoopBandView::endlessColour, 120)) << "outside the loop at y " << y;
    }
    // The tick reaches to the start card.
    const float tickX = view.columnX(0) - 15;
    // The probe sits 15 left of column 0 at row 1's height, between the band and the start card.
    const engine::Vec2 tick = onScreen(tickX, rowY(1));
    EXPECT_TRUE(near(harness.pixelAt(frame, tick.x, tick.y), LoopBandView::endlessColour));

    // The end taken away: the band opens, red, and runs to the last card.
    model().removeCard(model().getRow(4).card());
    editor->saveField();
    harness.step(0.5f);
    ASSERT_EQ(view.bands().size(), 1u);
    EXPECT_TRUE(view.bands()[0].isOpen());
    frame = harness.captureFrame();
    int red = 0;
    // Scans row 5 from one edge to the other in steps of 2. A dashed band colours only some
    // samples, so more than 10 is asked, and 20 past the edge where the scan ends there must be
    // none.
    for (float y = rowY(5) + half; y > rowY(5) - half; y -= 2) {
        red += near(at(y), LoopBandView::openColour) ? 1 : 0;
    }
    EXPECT_GT(red, 10) << "the open band reaches the last card's row, dashed";
    EXPECT_FALSE(near(at(rowY(5) - half - 20), LoopBandView::openColour, 120));
}

// A led1 on row 2 and a second led1 free at x 400 by row 4 share one picture, so any difference in
// their pixels comes from how a free card is drawn. After saveField only the free card has a child
// tagged freeMarkTag.
TEST_F(LoopBandViewTest, CardBesideTheRowsIsVeiledAndOutlinedUntilItIsOnARow) {
    openEditor();
    CardSprite* onRow = put("led1", 2);
    auto ref = CardCatalogue::findCard("led1");
    CardSprite* beside = model().restoreCard(static_cast<int>(ref->index), static_cast<int>(ref->cardSet),
                                             engine::Vec2(400, rowY(4)), 5, "");
    ASSERT_EQ(model().rowOf(beside), -1);
    editor->saveField();
    EXPECT_EQ(onRow->getChildByTag(LoopBandView::freeMarkTag), nullptr);
    EXPECT_NE(beside->getChildByTag(LoopBandView::freeMarkTag), nullptr);

    auto frame = harness.captureFrame();
    const engine::Size size = onRow->getContentSize();
    auto pixelOf = [&](CardSprite* card, float lx, float ly) {
        engine::Vec2 point = card->convertToWorldSpace(engine::Vec2(lx, ly));
        return harness.pixelAt(frame, point.x, point.y);
    };
    // The same spot of the same card: paler beside the rows.
    int differing = 0;
    // Six spots in card-local space are compared; the free card must be no darker at any of them
    // and brighter by more than 30 in summed RGB at four or more.
    for (float lx : {size.width * 0.2f, size.width * 0.3f, size.width * 0.5f}) {
        for (float ly : {size.height * 0.5f, size.height * 0.7f}) {
            const engine::Color4B a = pixelOf(onRow, lx, ly);
            const engine::Color4B b = pixelOf(beside, lx, ly);
            const int sumA = a.r + a.g + a.b;
            const int sumB = b.r + b.g + b.b;
            EXPECT_GE(sumB, sumA) << lx << "," << ly;
            differing += sumB - sumA > 30 ? 1 : 0;
        }
    }
    EXPECT_GE(differing, 4);
    // A dash of the outline just above its top-left corner; none at the card on the row.
    EXPECT_TRUE(near(pixelOf(beside, 0, size.height + 5), LoopBandView::freeOutline));
    EXPECT_FALSE(near(pixelOf(onRow, 0, size.height + 5), LoopBandView::freeOutline));

    // Laid on a row, it is drawn like any program card.
    model().placeOnRow(beside, 6);
    editor->saveField();
    EXPECT_EQ(beside->getChildByTag(LoopBandView::freeMarkTag), nullptr);
}

// A picture for people to look at: build/screenshots/editor-loop-bands.png.
TEST_F(LoopBandViewTest, ScreenshotOfNestedLoops) {
    // The screenshots folder is created first so the PNG path below exists.
    std::filesystem::create_directories(std::string(FENNICK_BINARY_DIR) + "/screenshots");
    openEditor();
    // Ten rows give three bands: the counted loop from row 1 to row 7, the endless loop from row 3
    // to row 6 inside it, and the counted loop started at row 8 that has no end. A wait3 card lies
    // free beside row 3, and the field is shown at half zoom before the frame is written.
    const char* program[] = {"led1", "loop_3_start", "led0",       "loop_inf_start", "wait1",
                             "beep", "loop_inf_end", "loop_3_end", "loop_5_start",   "led1"};
    for (int row = 0; row < 10; ++row) {
        put(program[row], row);
    }
    auto ref = CardCatalogue::findCard("wait3");
    model().restoreCard(static_cast<int>(ref->index), static_cast<int>(ref->cardSet),
                        engine::Vec2(410, rowY(3)), 20, "");
    editor->saveField();
    editor->getFieldView()->setZoom(0.5f);
    harness.stepFrames(2);
    ASSERT_EQ(editor->loopBands().bands().size(), 3u);
    const std::string path = std::string(FENNICK_BINARY_DIR) + "/screenshots/editor-loop-bands.png";
    EXPECT_TRUE(harness.captureFrameToPng(path)) << path;
}

}  // namespace
