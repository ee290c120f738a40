// The editor when its program does not reach the disk: the child sees a sign,
// the teacher reads why, the cards stay, and the save goes through as soon
// as it can.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "EditorFixture.h"
#include "editor/SaveProblemSign.h"
#include "engine/core/Director.h"

namespace {

namespace fs = std::filesystem;

class FieldSaveFailureTest : public EditorFixture {
  protected:
    void TearDown() override {
        SaveDataManager::getInstance()->writeImmediately();
        engine::FileUtils::getInstance()->failWritesWith = nullptr;
        EditorFixture::TearDown();
    }
    std::size_t cardsOnDisk() {
        return SaveDataManager::getInstance()->loadProgram(editor->getSaveData()).size();
    }
    int alertsShown() {
        int count = 0;
        for (engine::Node* child : editor->getChildren()) {
            count += dynamic_cast<AlertView*>(child) && child->getOpacity() > 0 ? 1 : 0;
        }
        return count;
    }
    // The teacher taps OK.
    void closeTeacherAlert() {
        harness.tap(0, 1024 * 0.5f - 150, 768 * 0.5f - 100);
        harness.stepFrames(10);
        EXPECT_EQ(editor->saveSign().teacherAlert(), nullptr);
    }
    void failWrites(int error) {
        engine::FileUtils::getInstance()->failWritesWith = [error](const std::string&) { return error; };
    }
};

TEST_F(FieldSaveFailureTest, SavesWrittenBehindTheFramesStillShowTheSignAndRetry) {
    openEditor();
    put("led1", 0);
    editor->saveField();  // stored: later saves of it are handed to the writer
    auto* store = SaveDataManager::getInstance();
    store->writeInBackground();
    failWrites(ENOSPC);
    dragOut("led0", 1);
    store->finishWrites();
    // The failure comes back through the main thread's queue: at the latest
    // on the next frame (the writer may have finished while the drop's frames
    // ran, so it can be there already; SaveWriterTest pins the thread).
    harness.stepFrames(1);
    EXPECT_TRUE(editor->saveSign().isShown());
    closeTeacherAlert();
    // Once the drop has settled, waiting for the retry keeps no frames coming:
    // the loop may sleep until it.
    harness.step(1.0f);
    EXPECT_GT(engine::Director::getInstance()->secondsUntilNextFrame(), 1.0);

    engine::FileUtils::getInstance()->failWritesWith = nullptr;
    harness.step(SaveProblemSign::retrySeconds + 0.5f);  // the retry is handed over too
    store->finishWrites();
    harness.stepFrames(1);
    EXPECT_FALSE(editor->saveSign().isShown());
    store->writeImmediately();
    EXPECT_EQ(cardsOnDisk(), 2u);
}

TEST_F(FieldSaveFailureTest, FullDiskShowsTheSignTellsTheTeacherOnceAndSavesWhenItCan) {
    openEditor();
    EXPECT_EQ(editor->saveSign().text(), "ほぞんできません");
    put("led1", 0);
    editor->saveField();
    ASSERT_EQ(cardsOnDisk(), 1u);
    EXPECT_FALSE(editor->saveSign().isShown());

    failWrites(ENOSPC);
    dragOut("led0", 1);
    EXPECT_TRUE(editor->saveSign().isShown());
    ASSERT_NE(editor->saveSign().teacherAlert(), nullptr);
    EXPECT_EQ(alertsShown(), 1);
    closeTeacherAlert();

    dragOut("beep", 2);
    EXPECT_TRUE(editor->saveSign().isShown());
    EXPECT_EQ(editor->saveSign().teacherAlert(), nullptr);  // one message for the whole spell
    EXPECT_EQ(alertsShown(), 0);
    EXPECT_EQ(cardsOnDisk(), 1u);              // the last good file stays
    EXPECT_EQ(model().fieldCards.size(), 3u);  // and the work stays on the field

    // Room again: the frame-clock retry saves without another change.
    engine::FileUtils::getInstance()->failWritesWith = nullptr;
    const int savesBefore = probe().saveCount();
    harness.step(SaveProblemSign::retrySeconds + 0.5f);
    EXPECT_GT(probe().saveCount(), savesBefore);
    EXPECT_FALSE(editor->saveSign().isShown());
    EXPECT_EQ(cardsOnDisk(), 3u);
    // Nothing more is tried once it works.
    const int savesAfter = probe().saveCount();
    harness.step(SaveProblemSign::retrySeconds * 2);
    EXPECT_EQ(probe().saveCount(), savesAfter);

    // A new spell of failures is told again; the next change saves at once.
    failWrites(EACCES);
    dragOut("led1", 3);
    EXPECT_TRUE(editor->saveSign().isShown());
    EXPECT_NE(editor->saveSign().teacherAlert(), nullptr);
    closeTeacherAlert();
    engine::FileUtils::getInstance()->failWritesWith = nullptr;
    dragOut("led0", 4);
    EXPECT_FALSE(editor->saveSign().isShown());
    EXPECT_EQ(cardsOnDisk(), 5u);
}

TEST_F(FieldSaveFailureTest, NewProgramThatCannotBeStoredIsKeptAndStoredLater) {
    LocalizedResources::getInstance()->setLanguage(0);  // English
    openEditor();
    EXPECT_EQ(editor->saveSign().text(), "Can't save");
    failWrites(ENOSPC);
    dragOut("led1", 0);
    EXPECT_TRUE(editor->saveSign().isShown());
    ASSERT_NE(editor->saveSign().teacherAlert(), nullptr);
    EXPECT_NE(SaveDataManager::getInstance()->describeFailure().find("The disk is full."), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(folder) / editor->getSaveData()->path));

    engine::FileUtils::getInstance()->failWritesWith = nullptr;
    harness.step(SaveProblemSign::retrySeconds + 0.5f);
    EXPECT_FALSE(editor->saveSign().isShown());
    EXPECT_EQ(cardsOnDisk(), 1u);
    // Listed, with its first thumbnail.
    SaveDataManager::getInstance()->reload();
    ASSERT_EQ(SaveDataManager::getInstance()->getDatas().size(), 1u);
    EXPECT_TRUE(
        SaveDataManager::thumbnailFits((fs::path(folder) / editor->getSaveData()->imagepath).string()));
}

#ifndef _WIN32  // fork() has no Windows counterpart
// A program file the user cannot read (run without root's rights) opens
// read-only with the sign and the message, and the first drop leaves it whole.
TEST_F(FieldSaveFailureTest, UnreadableProgramOpensReadOnlyAndADropLeavesItIntact) {
    engine::RefPtr<SaveData> data = SaveData::create();
    SaveDataManager::getInstance()->saveProgram(
        data.get(),
        {engine::Value(engine::ValueMap{{"tab", engine::Value(0)}, {"index", engine::Value(1)}})});
    const fs::path file = fs::path(folder) / data->path;
    const std::string before = engine::FileUtils::getInstance()->getStringFromFile(file.string());
    fs::permissions(folder, fs::perms::all);
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        fs::permissions(item.path(), fs::perms::all);
    }
    fs::permissions(file, fs::perms::none);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        openEditor(data.get());
        bool ok = editor->saveSign().isShown() && editor->saveSign().teacherAlert() &&
                  SaveDataManager::getInstance()->isReadOnly(data.get()) && model().fieldCards.empty();
        closeTeacherAlert();
        dragOut("led1", 0);
        ok = ok && model().fieldCards.size() == 1 && editor->saveSign().isShown();
        editor = nullptr;
        ::_exit(ok && !::testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(file.string()), before);
}
#endif

}  // namespace
