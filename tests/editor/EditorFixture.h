#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FieldSceneProbe.h"
#include "cards/CardCatalogue.h"
#include "cards/DeviceManager.h"
#include "cards/LocalizedResources.h"
#include "editor/CardGestures.h"
#include "editor/FieldScene.h"
#include "editor/NumberEntry.h"
#include "editor/VirtualBoardView.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessHarness.h"
#include "link/FennickCardSerialManager.h"
#include "link/ProgramTextGenerator.h"
#include "link/SystemSerialBackend.h"
#include "link/testing/RecordingSerialBackend.h"
#include "saves/SaveDataManager.h"

// An editor on the real pictures, with its own save folder and a recording
// serial port, driven by touches in design points.
class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = engine::HeadlessHarness::makeTempDirectory();
        // The real pictures only, whatever other tests put in front of them.
        savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({FENNICK_BUILD_RESOURCE_DIR});
        previousWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(folder);
        SaveDataManager::getInstance()->reload();
        DeviceManager::getInstance()->init();
        LocalizedResources::getInstance()->setLanguage(LocalizedResources::japanese);
        backend = std::make_shared<RecordingSerialBackend>();
        FennickCardSerialManager::getInstance()->setBackend(backend);
        FennickCardSerialManager::getInstance()->applyPortList({});
        // Workers run at once on the test's thread; their reports go through
        // the engine's queue like real ones, and nothing waits for real time.
        linkOptions.startThread = [](std::function<void()> body) { body(); };
        linkOptions.makePauser = [this] { return backend->pauser(); };
        // The board on screen runs on the frames, which do not run during such a transfer.
        boardOptions.answersTransfers = false;
    }
    void TearDown() override {
        editor = nullptr;
        linkOptions = {};  // the tests' workers may hold their locals
        boardOptions = {};
        FennickCardSerialManager::getInstance()->setBackend(std::make_shared<SystemSerialBackend>());
        engine::FileUtils::getInstance()->setWritablePath(previousWritable);
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        SaveDataManager::getInstance()->reload();
        DeviceManager::getInstance()->init();
        LocalizedResources::getInstance()->setLanguage(LocalizedResources::languageFromEnvironment());
    }

    void openEditor(SaveData* data = nullptr) {
        auto* scene = harness.runScene();
        editor = FieldScene::create(data, linkOptions, boardOptions);
        ASSERT_NE(editor.get(), nullptr) << "the editor needs the pictures in build/resources";
        scene->addChild(editor.get());
        harness.stepFrames(2);
    }

    FieldModel& model() { return editor->model(); }
    FieldSceneProbe probe() const { return FieldSceneProbe(*editor); }
    engine::Vec2 world(const engine::Node* node) const {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    CardSprite* trayCard(const char* name) {
        auto ref = CardCatalogue::findCard(name);
        EXPECT_TRUE(ref);
        if (DeviceManager::getInstance()->currentCardSet != static_cast<int32_t>(ref->cardSet)) {
            engine::Sprite* tab = probe().setTabs().at(ref->cardSet);
            harness.tap(0, world(tab).x, world(tab).y);
        }
        CardSprite* card = probe().trayCards().at(ref->index);
        // Scroll the tray until the card is inside it.
        for (int i = 0; i < 40 && world(card).y < 80; ++i) {
            probe().trayView()->setScrollOffset(probe().trayView()->getScrollOffset() + engine::Vec2(0, 60),
                                                false);
        }
        for (int i = 0; i < 40 && world(card).y > 680; ++i) {
            probe().trayView()->setScrollOffset(probe().trayView()->getScrollOffset() - engine::Vec2(0, 60),
                                                false);
        }
        return card;
    }
    // Where a card's centre sits when it is attached to row r, on screen.
    engine::Vec2 slotSpot(int row) {
        const FieldRow& fieldRow = model().getRow(row);
        engine::Vec2 connector = fieldRow.slotCard->getParent()->convertToWorldSpace(fieldRow.connectorPoint);
        return connector + engine::Vec2(100 * editor->getFieldView()->getZoom(), 0);
    }
    // Moves touch 0 from `from` to `to` in short steps, one frame each.
    void slide(engine::Vec2 from, engine::Vec2 to, int steps = 20) {
        for (int i = 1; i <= steps; ++i) {
            engine::Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            harness.touchMoved(0, at.x, at.y);
            harness.stepFrames(1);
        }
    }
    // Drags a tray card sideways out of the tray onto row r.
    void dragOut(const char* name, int row) {
        engine::Vec2 start = world(trayCard(name));
        harness.touchBegan(0, start.x, start.y);
        harness.stepFrames(1);
        slide(start, start + engine::Vec2(40, 0), 4);  // sideways: a ghost
        finishDragOut(start + engine::Vec2(40, 0), row);
    }
    // Takes a tray card out with a long press instead.
    void longPressOut(const char* name, int row) {
        engine::Vec2 start = world(trayCard(name));
        harness.touchBegan(0, start.x, start.y);
        harness.step(0.75f);
        finishDragOut(start, row);
    }
    // Carries the card from where the finger is to row r and lets go. Like a
    // child, the finger corrects once more when the card is not where it aims.
    void finishDragOut(engine::Vec2 finger, int row) {
        slide(finger, slotSpot(row));
        finger = slotSpot(row);
        if (CardSprite* card = editor->gestures().getNewFieldCard()) {
            engine::Vec2 miss = slotSpot(row) - world(card);
            slide(finger, finger + miss, 5);
            finger += miss;
        }
        harness.touchEnded(0, finger.x, finger.y);
        harness.stepFrames(2);
    }
    // Creates a card straight on row r (for setting up a field).
    CardSprite* put(const char* name, int row, const std::string& value = "") {
        auto ref = CardCatalogue::findCard(name);
        engine::Vec2 spot = model().getRow(row).connectorPoint + engine::Vec2(100, 0);
        CardSprite* card = model().restoreCard(static_cast<int>(ref->index), static_cast<int>(ref->cardSet),
                                               spot, static_cast<int>(model().fieldCards.size()) + 1, value);
        EXPECT_EQ(model().rowOf(card), row) << name;
        return card;
    }
    // Taps a card with a number on the field and types the number into it, as a child does.
    void typeInto(CardSprite* card, const std::string& number) {
        ASSERT_NE(card, nullptr);
        const engine::Vec2 at = world(card);
        harness.tap(0, at.x, at.y);
        NumberEntry& entry = editor->numberEntry();
        ASSERT_TRUE(entry.isOpen());
        entry.numberBox->setText(number);
        entry.numberBox->keyPressed(engine::TextInputClient::Key::RETURN);
        harness.step(0.3f);
        ASSERT_FALSE(entry.isOpen());
    }
    // The program text of the rows on the first target, line by line.
    static std::vector<std::string> programText(const ProgramRowsView& rows) {
        int braceDepth = 0;
        std::vector<std::string> lines;
        for (const auto& item : ProgramTextGenerator::generateProgramLines(rows, braceDepth)) {
            lines.push_back(item.text);
        }
        return lines;
    }
    int usage(const char* name) {
        auto ref = CardCatalogue::findCard(name);
        return model().usageCounts[ref->cardSet][ref->index];
    }

    std::string folder;
    std::string previousWritable;
    std::vector<std::string> savedSearchPaths;
    engine::HeadlessHarness harness;
    engine::RefPtr<FieldScene> editor;
    // How the editor's link workers run; openEditor hands them to the editor.
    LinkWorkers::Options linkOptions;
    VirtualBoardOptions boardOptions;
    std::shared_ptr<RecordingSerialBackend> backend;
};
