#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "EditorFixture.h"
#include "editor/InputCardSprite.h"
#include "engine/actions/TransitionSlideInT.h"
#include "engine/core/Director.h"
#include "engine/core/PropertyList.h"
#include "link/ProgramTextGenerator.h"
#include "saves/SaveScene.h"
#include "saves/ScreenNavigator.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;

// What a saved card must keep: its card, value, z-order, place (whole field
// units: the file keeps integers) and row.
using CardState = std::tuple<int, int, std::string, int, float, float, int>;

class FieldSavingTest : public EditorFixture {
  protected:
    std::vector<CardState> fieldState() {
        std::vector<CardState> cards;
        for (CardSprite* card : model().fieldCards) {
            cards.emplace_back(card->cardSet, card->cardIndex, card->getValue(), card->getLocalZOrder(),
                               std::trunc(card->getPositionX()), std::trunc(card->getPositionY()),
                               model().rowOf(card));
        }
        return cards;
    }
    // Closes the editor and opens it again on the same program, as the list does.
    void reopen() {
        engine::RefPtr<SaveData> data = editor->getSaveData();
        editor = nullptr;
        openEditor(data.get());
    }
    fs::path saved(const std::string& relative) const { return fs::path(folder) / relative; }
    // A stored program whose file holds exactly `program`.
    engine::RefPtr<SaveData> storeProgram(const ValueVector& program) {
        engine::RefPtr<SaveData> data = SaveData::create();
        SaveDataManager::getInstance()->saveProgram(data.get(), {});
        std::ofstream(saved(data->path), std::ios::binary) << engine::PropertyList::toXml(Value(program));
        return data;
    }
    ValueMap entryFor(const char* name, int row, const std::string& value = "") {
        auto ref = CardCatalogue::findCard(name);
        Vec2 at = model().getRow(row).connectorPoint + Vec2(100, 0);
        return ValueMap{{"tab", Value(static_cast<int>(ref->cardSet))},
                        {"index", Value(static_cast<int>(ref->index))},
                        {"x", Value(static_cast<int>(at.x))},
                        {"y", Value(static_cast<int>(at.y))},
                        {"zorder", Value(1)},
                        {"value", Value(value)}};
    }
};

TEST_F(FieldSavingTest, SaveThenLoadKeepsEveryCardWithItsValueZOrderPlaceAndRow) {
    openEditor();
    put("loop_any_start", 0, "12");
    put("pap_forward", 1);
    put("wait_any", 2, "0.5");
    put("loop_any_end", 3);
    model().restoreCard(3, 1, Vec2(1500, 4200), 9, "");   // free, on top
    model().restoreCard(2, 2, Vec2(1300, 3900), 2, "7");  // a free wait_any with a value
    model().restoreCard(0, 0, Vec2(-40, 5000), 5, "");    // free, half off the left edge
    model().getRow(1).card()->setLocalZOrder(11);
    const auto before = fieldState();
    const auto textBefore = programText(model().programRows());
    ASSERT_EQ(textBefore.size(), 4u);
    editor->saveField();

    reopen();
    EXPECT_EQ(fieldState(), before);
    EXPECT_EQ(programText(model().programRows()), textBefore);
    // The value shows on the reloaded input card, and every link is mutual.
    auto* input = dynamic_cast<InputCardSprite*>(model().getRow(2).card());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getValue(), "0.5");
    for (int row = 0; row < 4; ++row) {
        CardSprite* card = model().getRow(row).card();
        ASSERT_NE(card, nullptr) << row;
        EXPECT_EQ(card->connector.partner, model().getRow(row).slotCard.get());
        EXPECT_EQ(model().getRow(row).slotCard->connector.partner, card);
    }
    EXPECT_EQ(usage("wait_any"), 2);

    // Saving the reloaded field changes nothing in the file.
    const std::string file =
        engine::FileUtils::getInstance()->getStringFromFile(saved(editor->getSaveData()->path).string());
    editor->saveField();
    EXPECT_EQ(
        engine::FileUtils::getInstance()->getStringFromFile(saved(editor->getSaveData()->path).string()),
        file);
}

TEST_F(FieldSavingTest, PositionsAreTruncatedTowardsZero) {
    const std::pair<Vec2, std::pair<int, int>> cases[] = {
        {Vec2(100.7f, -20.3f), {100, -20}},
        {Vec2(-0.9f, 0.9f), {0, 0}},
        {Vec2(-1500.5f, 2999.99f), {-1500, 2999}},
    };
    openEditor();
    for (const auto& [position, expected] : cases) {
        model().createCard(1, 0, position, 255);
    }
    editor->saveField();
    ValueVector onDisk =
        engine::FileUtils::getInstance()->getValueVectorFromFile(saved(editor->getSaveData()->path).string());
    // The cards, then the program's title.
    ASSERT_EQ(onDisk.size(), std::size(cases) + 1);
    EXPECT_EQ(onDisk.back().asValueMap().at("title").asString(), editor->getSaveData()->title);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ValueMap& entry = onDisk[i].asValueMap();
        EXPECT_EQ(entry.at("x").getType(), Value::Type::integer);
        EXPECT_EQ(entry.at("x").asInt(), cases[i].second.first) << i;
        EXPECT_EQ(entry.at("y").asInt(), cases[i].second.second) << i;
    }
    // A file written elsewhere with fractions reads the same way.
    ValueVector fractions;
    for (const auto& [position, expected] : cases) {
        fractions.push_back(Value(ValueMap{{"tab", Value(0)},
                                           {"index", Value(1)},
                                           {"x", Value(double(position.x))},
                                           {"y", Value(double(position.y))},
                                           {"zorder", Value(1)}}));
    }
    auto data = storeProgram(fractions);
    editor = nullptr;
    openEditor(data.get());
    ASSERT_EQ(model().fieldCards.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(model().fieldCards.at(i)->getPosition(),
                  Vec2(float(cases[i].second.first), float(cases[i].second.second)))
            << i;
    }
}

// Reads the names of files that appeared in a folder (renamed into it or
// written and closed there), in the order they appeared.
class FolderWatch {
  public:
    explicit FolderWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK)) {
        if (fd_ >= 0) {
            ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
        }
    }
    ~FolderWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool works() const { return fd_ >= 0; }
    std::vector<std::string> names() {
        std::vector<std::string> seen;
        alignas(inotify_event) std::array<char, 16384> buffer{};
        for (;;) {
            ssize_t length = ::read(fd_, buffer.data(), buffer.size());
            if (length <= 0)
                return seen;
            for (char* at = buffer.data(); at < buffer.data() + length;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                if (event->len > 0)
                    seen.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

  private:
    int fd_;
};

TEST_F(FieldSavingTest, FirstSaveOfANewProgramWritesItsFileThenTheListThenA285Thumbnail) {
    // Programs 1 to 4 were stored and 4 deleted: the next number is still 5.
    auto* store = SaveDataManager::getInstance();
    for (int i = 0; i < 4; ++i) {
        engine::RefPtr<SaveData> data = SaveData::create();
        store->saveProgram(data.get(), {});
    }
    store->removeData(store->getDatas().at(3));
    ASSERT_EQ(store->getLastId(), 4);

    openEditor();
    put("led1", 0);
    FolderWatch watch(saved("savedatas"));
    ASSERT_TRUE(watch.works());
    editor->saveField();

    std::vector<std::string> finals;
    for (const std::string& name : watch.names()) {
        bool isFinal = name == "5.plist" || name == "list.plist" || name == "img5.png";
        if (isFinal && std::find(finals.begin(), finals.end(), name) == finals.end())
            finals.push_back(name);
    }
    EXPECT_EQ(finals, (std::vector<std::string>{"5.plist", "list.plist", "img5.png"}));
    EXPECT_EQ(editor->getSaveData()->identifier, 5);
    EXPECT_EQ(store->getLastId(), 5);
    ASSERT_EQ(store->getDatas().size(), 4u);
    EXPECT_EQ(store->getDatas().at(3), editor->getSaveData());
    ValueMap list =
        engine::FileUtils::getInstance()->getValueMapFromFile(saved("savedatas/list.plist").string());
    EXPECT_EQ(list["lastid"].asInt(), 5);
    EXPECT_EQ(list["datas"].asValueVector().back().asValueMap().at("identifer").asInt(), 5);

    // The PNG header's IHDR chunk: width and height, big-endian, at bytes 16 to 23.
    std::ifstream png(saved("savedatas/img5.png"), std::ios::binary);
    std::array<unsigned char, 24> header{};
    png.read(reinterpret_cast<char*>(header.data()), header.size());
    ASSERT_TRUE(png) << "no thumbnail";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header.data()) + 1, 3), "PNG");
    auto bigEndian = [&header](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(bigEndian(16), 285);
    EXPECT_EQ(bigEndian(20), 285);

    // A second save rewrites the program file only.
    put("led0", 1);
    watch.names();
    editor->saveField();
    EXPECT_EQ(watch.names().back(), "5.plist");
    for (const std::string& name : watch.names()) EXPECT_EQ(name, "5.plist");
}

TEST_F(FieldSavingTest, BadEntriesInAProgramFileAreSkippedAndTheGoodCardsKept) {
    openEditor();  // for the rows' places
    ValueMap setSeven = entryFor("led0", 1);
    setSeven["tab"] = Value(7);
    ValueMap indexMinusOne = entryFor("led0", 2);
    indexMinusOne["index"] = Value(-1);
    ValueMap noIndex = entryFor("led0", 3);
    noIndex.erase("index");
    ValueMap textX = entryFor("beep", 5, "");
    textX["x"] = Value("far left");
    ValueMap onlyCard = ValueMap{{"tab", Value(0)}, {"index", Value(1)}};  // no place, z-order or value
    ValueMap hugeIndex = entryFor("led0", 6);
    hugeIndex["index"] = Value(int64_t{1} << 40);
    auto data =
        storeProgram(ValueVector{Value(entryFor("led1", 0)), Value(setSeven), Value(indexMinusOne),
                                 Value(noIndex), Value(textX), Value("led1"), Value(ValueVector{}),
                                 Value(onlyCard), Value(hugeIndex), Value(entryFor("wait_any", 4, "3"))});
    editor = nullptr;
    ::testing::internal::CaptureStderr();
    openEditor(data.get());
    const std::string errors = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(model().fieldCards.size(), 4u);
    EXPECT_EQ(programText(model().programRows()),
              (std::vector<std::string>{"10 LED 1\r\n", "50 WAIT 180\r\n"}));
    EXPECT_EQ(model().fieldCards.at(1)->getPositionX(), 0);  // non-numeric x reads as 0
    EXPECT_EQ(model().fieldCards.at(2)->getPosition(), Vec2());
    EXPECT_EQ(usage("led0"), 1);
    EXPECT_EQ(usage("led1"), 1);
    for (const char* line : {"card 2 skipped: tab 7", "card 3 skipped: tab 0 index -1", "card 4 skipped",
                             "card 6 skipped: not a dictionary", "card 7 skipped", "card 9 skipped"}) {
        EXPECT_NE(errors.find(line), std::string::npos) << line << " in\n" << errors;
    }
    // The next save keeps what was read, and the bad entries are gone from the file.
    editor->saveField();
    EXPECT_EQ(SaveDataManager::getInstance()->loadProgram(data.get()).size(), 4u);
}

// The back button's picture is encoded and written behind the frames. Pressed
// again and again while the child keeps laying cards, then the program ends:
// the picture on disk is the last field's, and every press opened the list.
TEST_F(FieldSavingTest, ABurstOfBackPressesThenTheEndLeavesTheLastThumbnailOnDisk) {
    int opened = 0;
    ScreenNavigator::setListOpener([&opened] { ++opened; });
    auto* store = SaveDataManager::getInstance();
    openEditor();
    put("led1", 0);
    editor->saveField();  // stores the program and its first picture
    const fs::path picture = saved(editor->getSaveData()->imagepath);
    auto onDisk = [&] { return engine::FileUtils::getInstance()->getStringFromFile(picture.string()); };
    const std::string first = onDisk();
    ASSERT_FALSE(first.empty());

    store->writeInBackground();
    const engine::Vec2 back = world(probe().backButton());
    for (int row = 1; row <= 3; ++row) {
        put("led0", row);
        editor->saveField();
        harness.tap(0, back.x, back.y);
    }
    store->finishWrites();  // what the program does before it ends
    const std::string burst = onDisk();
    store->writeImmediately();
    harness.stepFrames(1);
    EXPECT_EQ(opened, 3);
    editor->saveThumbnail({});  // the same field, drawn and written at once
    EXPECT_EQ(onDisk(), burst);
    EXPECT_NE(burst, first);
    ScreenNavigator::setListOpener(nullptr);
}

// The back button leaves through the navigator; the list it opens is built as
// the application builds it and starts where the child left it.
TEST_F(FieldSavingTest, LeavingTheEditorShowsTheListAtItsRememberedOffset) {
    for (int i = 0; i < 10; ++i) {
        engine::RefPtr<SaveData> data = SaveData::create();
        SaveDataManager::getInstance()->saveProgram(data.get(), {});
    }
    ScreenNavigator::setListOpener([] {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(SaveScene::create());
        engine::Director::getInstance()->replaceScene(engine::TransitionSlideInT::create(0.3f, scene));
    });
    ScreenNavigator::setEditorOpener([](SaveData*) {});
    SaveScene::savedOffset = 0;
    {
        engine::RefPtr<SaveScene> list = SaveScene::create();
        ASSERT_NE(list.get(), nullptr) << "the list needs the pictures in build/resources";
        harness.runScene()->addChild(list.get());
        harness.stepFrames(1);
        list->scrollView->setScrollOffset(Vec2(-1234.6f, 0), false);
    }
    ASSERT_EQ(SaveScene::savedOffset, -1234);

    openEditor(SaveDataManager::getInstance()->getDatas().at(2));
    put("led1", 0);
    engine::Vec2 back = world(probe().backButton());
    harness.tap(0, back.x, back.y);
    harness.step(0.5f);  // the slide ends

    engine::Scene* running = harness.director().getRunningScene();
    ASSERT_NE(running, nullptr);
    SaveScene* list = nullptr;
    for (engine::Node* child : running->getChildren()) {
        if (auto* found = dynamic_cast<SaveScene*>(child))
            list = found;
    }
    ASSERT_NE(list, nullptr) << "the list screen is showing";
    EXPECT_EQ(list->scrollView->getScrollOffset().x, -1234);
    ASSERT_FALSE(list->visibleTiles.empty());
    EXPECT_EQ(list->visibleTiles.front()->index, 2);
    EXPECT_TRUE(fs::exists(saved("savedatas/img3.png")));  // the thumbnail was written on the way out

    ScreenNavigator::setListOpener(nullptr);
    ScreenNavigator::setEditorOpener(nullptr);
}

}  // namespace
