/*
 * Checks that GLView's process-wide window observer hears a DummyWindow's renderer being created
 * and each resize, with the letterbox viewport computed for the new size. Once the observer is
 * cleared, nothing is heard. The fixture installs a recording observer before each test and clears
 * it afterwards.
 */
#include "engine/render/WindowObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DummyWindow.h"
#include "engine/render/Letterbox.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

// What the window told, one line a call.
class RecordingObserver : public WindowObserver {
  public:
    void framesStarting() override { lines.push_back("starting"); }
    // Records only whether the renderer has a name, so the lines do not depend on which renderer
    // the driver picks.
    void rendererCreated(const std::string& name, bool vsync) override {
        lines.push_back("renderer " + std::string(name.empty() ? "(none)" : "named") +
                        (vsync ? " vsync" : ""));
    }
    void windowResized(int width, int height, const Letterbox& box) override {
        lines.push_back("resized " + std::to_string(width) + "x" + std::to_string(height) + " viewport " +
                        std::to_string(box.getViewportLeft()) + " " + std::to_string(box.getViewportTop()) +
                        " " + std::to_string(box.getViewportWidth()) + " " +
                        std::to_string(box.getViewportHeight()));
    }
    void framePresented(std::uint64_t frame) override {
        lines.push_back("presented " + std::to_string(frame));
    }

    std::vector<std::string> lines;
};

class WindowObserving : public ::testing::Test {
  protected:
    // Installed before any window exists, so the window's creation is heard too.
    void SetUp() override { GLView::setWindowObserver(observer_); }
    void TearDown() override { GLView::setWindowObserver(nullptr); }

    HeadlessHarness harness_;
    std::shared_ptr<RecordingObserver> observer_ = std::make_shared<RecordingObserver>();
};

TEST_F(WindowObserving, HearsTheRendererAndEveryResizeWithTheLetterboxForTheNewSize) {
    DummyWindow window;
    ASSERT_TRUE(window.isOpen()) << SDL_GetError();
    // The dummy driver has no graphics card: the software renderer, without vsync.
    ASSERT_EQ(observer_->lines, (std::vector<std::string>{"renderer named"}));

    // With a 1024 by 768 design shown whole, an 800 by 400 window scales by min(800/1024,
    // 400/768), about 0.52, giving 533 by 400 centred at left 133. A 1024 by 1024 window scales by
    // min(1, 1.33) = 1, giving 1024 by 768 centred at top 128.
    window.view().setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
    // Drops whatever was recorded so far, so only the two resizes are compared.
    observer_->lines.clear();
    window.resize(800, 400);
    window.resize(1024, 1024);
    EXPECT_EQ(observer_->lines, (std::vector<std::string>{"resized 800x400 viewport 133 0 533 400",
                                                          "resized 1024x1024 viewport 0 128 1024 768"}));
}

TEST_F(WindowObserving, NobodyIsToldOnceTheObserverIsTakenAway) {
    // Cleared before the window is made, so even the renderer line is missing.
    GLView::setWindowObserver(nullptr);
    EXPECT_EQ(GLView::getWindowObserver(), nullptr);
    DummyWindow window;
    ASSERT_TRUE(window.isOpen()) << SDL_GetError();
    window.resize(800, 400);
    EXPECT_TRUE(observer_->lines.empty());
}

}  // namespace
