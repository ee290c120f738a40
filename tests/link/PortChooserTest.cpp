/*
 * Drives PortChooser inside a headless harness against a settings bar built like the editor's,
 * with the shared serial manager holding the port list. SetUp writes the images the sprites load,
 * then builds the field, label and spinner, and hands them to the chooser together with a callback
 * that records picks. Tests fill the manager through listPorts, open or close the list, step
 * frames and send touches, then read the list's layers and labels back. Closing is deferred: the
 * list detaches on a later step, and several tests check what happens in that gap.
 */
#include "link/PortChooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cards/LocalizedResources.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/testing/HeadlessHarness.h"
#include "link/FennickCardSerialManager.h"
#include "support/TouchCountingLayer.h"

namespace {

namespace fs = std::filesystem;
using engine::HeadlessHarness;
using engine::Rect;
using engine::Vec2;

// One entry for listPorts; a connected port gets a mark before its name in labels, an unconnected
// one two spaces.
struct Port {
    std::string name;
    std::string description;
    bool connected;
};

// A settings bar as the editor lays it out, open: the port field of 400 × 40
// points centred at (600, 61), the label 10 points inside its left edge, the
// spinner turning on its right edge. The editor stand-in counts the touches
// that reach it.
class PortChooserTest : public ::testing::Test {
  protected:
    // The field spans x 400 to 800 and y 41 to 81, which is where the expected row and frame
    // rectangles below come from.
    static constexpr float fieldX = 600, fieldY = 61, fieldWidth = 400, fieldHeight = 40;
    // 600 − 200 + 10 = 410, where both the field label and every row label start.
    static constexpr float labelX = fieldX - fieldWidth / 2 + 10;

    // The temporary folder goes to the front of the search path, so "res/…" finds the images
    // written here before the sprites are created.
    void SetUp() override {
        folder = HeadlessHarness::makeTempDirectory();
        fs::create_directories(folder + "/res");
        HeadlessHarness::writeSolidPng(folder + "/res/r_port_input.png", 800, 80, {255, 255, 255, 255});
        HeadlessHarness::writeSolidPng(folder + "/res/r_reload.png", 60, 60, {0, 0, 255, 255});
        engine::FileUtils::getInstance()->addSearchPath(folder, true);
        // The manager is a shared singleton, so it is reset before and after each test.
        manager->init();

        // Each touch that reaches the editor layer increments editorTouches, so a test can check
        // whether the list let a touch through.
        editor = testsupport::addTouchCountingLayer(harness.runScene(), editorTouches);

        auto* settingsBar = engine::Layer::create();
        editor->addChild(settingsBar);
        portInput = engine::Sprite::create("res/r_port_input.png");
        portInput->setPosition(fieldX, fieldY);
        settingsBar->addChild(portInput);
        portLabel = engine::Label::createWithSystemFont(
            "Search ...", "Helvetica", 12, engine::Size(fieldWidth - 20, fieldHeight),
            engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
        portLabel->setAnchorPoint(Vec2(0, 0.5f));
        portLabel->setPosition(labelX, fieldY);
        settingsBar->addChild(portLabel);
        portSpinner = engine::Sprite::create("res/r_reload.png");
        portSpinner->setPosition(fieldX + fieldWidth / 2, fieldY);
        // Turns until refreshPortLabel stops it; the label test checks that it stops.
        portSpinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 45)));
        settingsBar->addChild(portSpinner);

        // Each pick made in the list is appended to picked.
        chooser = std::make_unique<PortChooser>(editor, portInput, portLabel, portSpinner,
                                                [this](int32_t index) { picked.push_back(index); });
    }
    // The chooser goes first, while the harness and its scene still exist; then the singletons
    // return to the state captured when the fixture was constructed.
    void TearDown() override {
        chooser.reset();
        manager->init();
        LocalizedResources::getInstance()->setLanguage(savedLanguage);
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    }

    // Replaces the manager's whole port list; selectedIndex is set as given, without a range
    // check.
    void listPorts(const std::vector<Port>& ports, int32_t selected = 0) {
        manager->ports.clear();
        for (const Port& port : ports) {
            FennickCardSerialData* record = FennickCardSerialData::create(port.name, port.description);
            record->connected = port.connected;
            manager->ports.pushBack(record);
        }
        manager->selectedIndex = selected;
    }

    // Looks only at direct children of the open list and matches colour and opacity exactly; the
    // list must be open.
    std::vector<engine::LayerColor*> layersOf(engine::Color4B colour) const {
        std::vector<engine::LayerColor*> found;
        for (engine::Node* child : chooser->portChooser->getChildren()) {
            auto* layer = dynamic_cast<engine::LayerColor*>(child);
            if (layer && layer->getColor() == colour.rgb() && layer->getOpacity() == colour.a) {
                found.push_back(layer);
            }
        }
        return found;
    }
    // Sorting by y, then x, then width makes the result independent of child order. Example: the
    // frame's {395, 81, 5, 134} and {395, 81, 410, 5} tie on y and x, so width 5 sorts before 410.
    std::vector<Rect> rectsOf(engine::Color4B colour) const {
        std::vector<Rect> rects;
        for (engine::LayerColor* layer : layersOf(colour)) {
            rects.emplace_back(layer->getPosition(), layer->getContentSize());
        }
        std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) {
            return std::tie(a.origin.y, a.origin.x, a.size.width) <
                   std::tie(b.origin.y, b.origin.x, b.size.width);
        });
        return rects;
    }
    // Returns labels in child order; the layout test relies on that order matching the rows, with
    // tags 0, 1, 2.
    std::vector<engine::Label*> rowLabels() const {
        std::vector<engine::Label*> labels;
        for (engine::Node* child : chooser->portChooser->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                labels.push_back(label);
            }
        }
        return labels;
    }

    // These initialisers run before SetUp, so they capture the language and search paths before
    // any test changes them.
    const int savedLanguage = LocalizedResources::getInstance()->language;
    std::vector<std::string> savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    std::string folder;
    HeadlessHarness harness;
    engine::Layer* editor = nullptr;
    engine::Sprite* portInput = nullptr;
    engine::Label* portLabel = nullptr;
    engine::Sprite* portSpinner = nullptr;
    std::unique_ptr<PortChooser> chooser;
    std::vector<int32_t> picked;
    int editorTouches = 0;
};

// Only the first port is connected, so the label tests see one marked and one unmarked name.
const std::vector<Port> twoPorts = {{"COM3", "IchigoJam", true}, {"COM4", "USB Serial", false}};

// For each case the spinner is restarted and turned for two frames; refreshPortLabel must then set
// the text, stop every action and leave the angle unchanged. The static labelText must give the
// same string.
TEST_F(PortChooserTest, LabelNamesTheChosenPortInEitherLanguageAndStopsTheSpinner) {
    struct Case {
        int language;
        std::vector<Port> ports;
        int32_t selected;
        std::string text;
    };
    const int japanese = LocalizedResources::japanese, english = 0;
    const std::vector<Case> cases = {
        {japanese, twoPorts, 0, "● COM3 [ IchigoJam ]"},  {english, twoPorts, 0, "* COM3 [ IchigoJam ]"},
        {japanese, twoPorts, 1, "  COM4 [ USB Serial ]"}, {english, twoPorts, 1, "  COM4 [ USB Serial ]"},
        {japanese, {}, 0, "ボードが みつかりません ..."}, {english, {}, 0, "Not Found ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.language == japanese ? " (ja)" : " (en)"));
        LocalizedResources::getInstance()->setLanguage(c.language);
        listPorts(c.ports, c.selected);
        // The previous case's refresh stopped the spinner, so it is started again.
        portSpinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 45)));
        harness.stepFrames(2);
        const float angle = portSpinner->getRotation();
        chooser->refreshPortLabel();
        EXPECT_EQ(portLabel->getString(), c.text);
        EXPECT_EQ(portSpinner->getNumberOfRunningActions(), 0u);
        harness.stepFrames(2);
        EXPECT_EQ(portSpinner->getRotation(), angle);  // it stays still where it was
        EXPECT_EQ(PortChooser::labelText(manager->ports, c.selected), c.text);
    }
    // A choice outside the list names no port.
    listPorts(twoPorts);
    LocalizedResources::getInstance()->setLanguage(english);
    // 2 equals the list size and −1 is below it, so both fall outside and give the not-found text.
    EXPECT_EQ(PortChooser::labelText(manager->ports, 2), "Not Found ...");
    EXPECT_EQ(PortChooser::labelText(manager->ports, -1), "Not Found ...");
}

// The field top is 61 + 20 = 81, so the rows start at 86. Each row takes 40 points plus a 2-point
// divider, so rows sit at 86, 128 and 170, with dividers at 126 and 168. The frame runs from 81 to
// 215 (height 134) and from 395 to 805 (width 410). Row label centres are 86 + 20 = 106, then 148
// and 190.
TEST_F(PortChooserTest, ThreePortsStackUpwardFromThePortFieldInAFrame) {
    for (int language : {LocalizedResources::japanese, 0}) {
        SCOPED_TRACE(language);
        LocalizedResources::getInstance()->setLanguage(language);
        listPorts({{"COM3", "IchigoJam", true}, {"COM4", "USB Serial", false}, {"COM5", "Bluetooth", false}},
                  1);
        chooser->openPortChooser();
        engine::RefPtr<engine::Layer> list = chooser->portChooser;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getParent(), editor);
        EXPECT_TRUE(list->isCascadeOpacityEnabled());

        // The full-screen dim layer, 1024 × 768.
        EXPECT_EQ(rectsOf({127, 127, 127, 127}), (std::vector<Rect>{{0, 0, 1024, 768}}));
        // Rows of the field's size from 5 points above it, 2-point dividers between.
        EXPECT_EQ(rectsOf({255, 255, 255, 196}),
                  (std::vector<Rect>{{400, 86, 400, 40}, {400, 128, 400, 40}, {400, 170, 400, 40}}));
        EXPECT_EQ(rectsOf({217, 224, 225, 127}), (std::vector<Rect>{{400, 126, 400, 2}, {400, 168, 400, 2}}));
        // The frame: below the first row, above the last, and both sides.
        EXPECT_EQ(
            rectsOf({105, 208, 238, 255}),
            (std::vector<Rect>{{395, 81, 5, 134}, {395, 81, 410, 5}, {800, 81, 5, 134}, {395, 210, 410, 5}}));

        // The same marks on every system: the list shows which port is connected.
        const std::vector<std::string> texts = {"● COM3 [ IchigoJam ]", "  COM4 [ USB Serial ]",
                                                "  COM5 [ Bluetooth ]"};
        const std::vector<engine::Label*> labels = rowLabels();
        ASSERT_EQ(labels.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            engine::Label* label = labels[static_cast<std::size_t>(i)];
            EXPECT_EQ(label->getTag(), i);
            EXPECT_EQ(label->getString(), texts[static_cast<std::size_t>(i)]);
            EXPECT_EQ(label->getPosition(), Vec2(labelX, 106 + 42 * i));
            EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0.5f));
            EXPECT_EQ(label->getDimensions(), portLabel->getDimensions());
            EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
            EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::CENTER);
            EXPECT_EQ(label->getSystemFontSize(), 12);
            EXPECT_EQ(label->getTextColor(), engine::Color4B(30, 30, 30, 255));
        }

        // The list starts transparent and is opaque after 0.1 s; after closing it is gone from the
        // editor by 0.3 s.
        EXPECT_EQ(list->getOpacity(), 0);
        harness.step(0.1f);
        EXPECT_EQ(list->getOpacity(), 255);
        chooser->closePortChooser();
        harness.step(0.3f);
        EXPECT_EQ(list->getParent(), nullptr);
    }
}

// Point (600, 148) is the centre of the second row, 128 + 20. Pressing dims that row's label to
// 128; releasing 30 points higher, in the third row, restores it and picks nothing. A press and
// release inside the row picks index 1 and moves both selectedIndex and the connected flag to it.
TEST_F(PortChooserTest, PickingTheSecondOfTwoPortsChoosesItAndCloses) {
    LocalizedResources::getInstance()->setLanguage(LocalizedResources::japanese);
    listPorts(twoPorts);
    chooser->openPortChooser();
    harness.step(0.1f);
    engine::RefPtr<engine::Layer> list = chooser->portChooser;
    engine::Label* second = rowLabels().at(1);
    const Vec2 row(600, 148);

    // Pressed, then slid off the row: nothing is picked.
    harness.touchBegan(0, row.x, row.y);
    EXPECT_EQ(second->getOpacity(), 128);
    harness.touchEnded(0, row.x, row.y + 30);
    EXPECT_EQ(second->getOpacity(), 255);
    EXPECT_TRUE(picked.empty());

    harness.touchBegan(0, row.x, row.y);
    harness.touchEnded(0, row.x, row.y);
    EXPECT_EQ(picked, std::vector<int32_t>{1});
    EXPECT_EQ(manager->selectedIndex, 1);
    EXPECT_TRUE(manager->ports.at(1)->connected) << "the picked port is the one used";
    EXPECT_FALSE(manager->ports.at(0)->connected);
    // Until the list closes on the next step, its rows take no second pick.
    harness.tap(0, 600, 106);
    EXPECT_EQ(picked, std::vector<int32_t>{1});
    EXPECT_EQ(manager->selectedIndex, 1);
    EXPECT_EQ(chooser->portChooser, list);

    // portChooser clears after one frame, but the layer only leaves the editor once the fade has
    // run for another 0.1 s.
    harness.stepFrames(1);
    EXPECT_EQ(chooser->portChooser, nullptr);
    harness.step(0.1f);
    EXPECT_EQ(list->getParent(), nullptr);
    chooser->refreshPortLabel();
    EXPECT_EQ(portLabel->getString(), "● COM4 [ USB Serial ]");
    // The list took every touch, so none reached the editor.
    EXPECT_EQ(editorTouches, 0);
}

// (300, 500) lies on the dim layer, outside every row.
TEST_F(PortChooserTest, TappingTheDimAreaClosesWithoutAChange) {
    listPorts(twoPorts);
    chooser->openPortChooser();
    engine::RefPtr<engine::Layer> list = chooser->portChooser;
    harness.tap(0, 300, 500);
    EXPECT_EQ(chooser->portChooser, list);  // on the next step
    harness.stepFrames(1);
    EXPECT_EQ(chooser->portChooser, nullptr);
    harness.step(0.1f);
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(manager->selectedIndex, 0);
    EXPECT_EQ(editorTouches, 0);

    // Closed: touches reach the editor again, and the list opens anew.
    harness.tap(0, 300, 500);
    EXPECT_EQ(editorTouches, 1);
    chooser->openPortChooser();
    EXPECT_NE(chooser->portChooser, nullptr);
    // Reopening builds a new layer, so the one held in list is not reused.
    EXPECT_NE(chooser->portChooser, list);
}

// With no ports, opening adds no child, and touches still reach the editor.
TEST_F(PortChooserTest, NoPortsOpenNothing) {
    const std::size_t children = editor->getChildrenCount();
    chooser->openPortChooser();
    EXPECT_EQ(chooser->portChooser, nullptr);
    EXPECT_EQ(editor->getChildrenCount(), children);
    harness.tap(0, 300, 500);
    EXPECT_EQ(editorTouches, 1);
}

// Destroying the chooser while a close is queued detaches the list at once. The later steps and
// the tap on a row position then reach the editor, and nothing is picked.
TEST_F(PortChooserTest, AChooserDestroyedWithACloseQueuedLeavesNothingBehind) {
    listPorts(twoPorts);
    chooser->openPortChooser();
    engine::RefPtr<engine::Layer> list = chooser->portChooser;
    chooser->closePortChooser();
    chooser.reset();
    EXPECT_EQ(list->getParent(), nullptr);
    harness.step(0.2f);
    harness.tap(0, 600, 106);
    EXPECT_EQ(editorTouches, 1);
    EXPECT_TRUE(picked.empty());
}

}  // namespace
