#include "app/ProbeLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/ScopedEnvironment.h"
#include "engine/render/GLView.h"
#include "engine/render/Letterbox.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class ProbeLogTest : public ::testing::Test {
  protected:
    void TearDown() override { GLView::setWindowObserver(nullptr); }

    HeadlessHarness harness_;
    std::string path_ = HeadlessHarness::makeTempDirectory() + "/probe.log";
};

// The Xvfb tests and the measuring scripts parse these lines: their shape is fixed.
TEST_F(ProbeLogTest, WritesEveryFactInTheShapeItsReadersParse) {
    ProbeLog probe(path_);
    ASSERT_TRUE(probe.isOpen());
    harness_.runScene();
    probe.framesStarting();
    probe.rendererCreated("software", false);
    harness_.touchBegan(0, 200, 668);
    harness_.touchMoved(0, 400.5f, 518);
    harness_.touchEnded(0, 500, 468);
    harness_.mouseDown(EventMouse::MouseButton::BUTTON_MIDDLE, 600, 368);
    harness_.mouseScroll(600, 368, 0, -1);
    probe.windowResized(800, 400, Letterbox(Size(1024, 768), Size(800, 400), Size(800, 400)));
    probe.rendererCreated("opengl", true);
    probe.framePresented(12);
    // Every line is flushed as it is written: readable while the program runs.
    const std::vector<std::string> lines = linesOf(path_);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(
        std::vector<std::string>(lines.begin(), lines.begin() + 8),
        (std::vector<std::string>{"renderer software vsync 0", "touch began 0 200.0 668.0",
                                  "touch moved 0 400.5 518.0", "touch ended 0 500.0 468.0",
                                  "mouse down 2 600.0 368.0", "mouse scroll 600.0 368.0 0.0 -1.0",
                                  "resized 800 400 viewport 133 0 533 400", "renderer opengl vsync 1"}));
    EXPECT_TRUE(std::regex_match(lines[8], std::regex("presented 12 [1-9][0-9]*"))) << lines[8];
}

TEST_F(ProbeLogTest, AppendsToWhatTheFileHeld) {
    ProbeLog(path_).log("first run");
    ProbeLog(path_).log("second run");
    EXPECT_EQ(linesOf(path_), (std::vector<std::string>{"first run", "second run"}));
}

TEST_F(ProbeLogTest, TheProgramWritesOneOnlyWhenTheVariableNamesAFileItCanOpen) {
    struct Case {
        const char* name;
        const char* value;
        bool installed;
    };
    const std::string missingFolder = path_ + ".missing/probe.log";
    const Case cases[] = {
        {"unset", nullptr, false},
        {"empty", "", false},
        {"folder missing", missingFolder.c_str(), false},
        {"a file", path_.c_str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLView::setWindowObserver(nullptr);
        ScopedEnvironment environment;
        environment.set("FENNICK_PROBE_LOG", c.value);
        ProbeLog::installFromEnvironment();
        EXPECT_EQ(GLView::getWindowObserver() != nullptr, c.installed);
    }
    GLView::getWindowObserver()->rendererCreated("software", false);
    EXPECT_EQ(linesOf(path_), std::vector<std::string>{"renderer software vsync 0"});
}

}  // namespace
