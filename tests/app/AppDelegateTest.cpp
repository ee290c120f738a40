#include "app/AppDelegate.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cards/DeviceManager.h"
#include "editor/FieldScene.h"
#include "engine/DummyWindow.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/render/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"
#include "link/FennickCardSerialManager.h"
#include "link/LinkWorkerThreads.h"
#include "link/SystemSerialBackend.h"
#include "link/testing/RecordingSerialBackend.h"
#include "saves/SaveDataManager.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace engine;

namespace {

int countWindows() {
    int windows = 0;
    for (Uint32 id = 1; id < 1000; ++id) {
        windows += SDL_GetWindowFromID(id) ? 1 : 0;
    }
    return windows;
}

// The shell on SDL's dummy video driver: real windows and events, no screen.
class Shell : public ::testing::Test {
  protected:
    void TearDown() override { director().setOpenGLView(nullptr); }

    Director& director() { return harness_.director(); }

    // Notes each foreground event with whether frames were running then.
    std::vector<bool>& listenForForeground() {
        director().getEventDispatcher()->addCustomEventListener(
            AppDelegate::foregroundEventName,
            [this](EventCustom*) { foregroundHeard_.push_back(director().isAnimating()); });
        return foregroundHeard_;
    }

    static SDL_Event windowEvent(GLView& view, SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = SDL_GetWindowID(view.getWindow());
        return event;
    }

    HeadlessHarness harness_;
    AppDelegate app_;
    std::vector<bool> foregroundHeard_;
};

TEST_F(Shell, TheDelegateIsTheApplication) {
    EXPECT_EQ(Application::getInstance(), &app_);
}

TEST_F(Shell, TheWindowIsAskedForEightBitColourADepthAndAStencilBuffer) {
    GLView::setGLContextAttrs(GLContextAttrs{1, 1, 1, 1, 1, 1});
    app_.initGLContextAttrs();
    const GLContextAttrs attrs = GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

TEST_F(Shell, LaunchingOpensTheResizableWindowAndShowsTheFirstScreenWholeInIt) {
    ASSERT_EQ(director().getOpenGLView(), nullptr);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    GLView* view = director().getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(view->getWindow()), "FennickApps");
    EXPECT_EQ(view->getFrameSize(), Size(1024, 768));
    EXPECT_NE(SDL_GetWindowFlags(view->getWindow()) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1024, 768));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(director().getVisibleSize(), Size(1024, 768));
    EXPECT_EQ(director().getContentScaleFactor(), 2.0f);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);

    Scene* scene = director().getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren().at(0)->getContentSize(), Size(1024, 768));

    // Drawn into the window, then into the window made wider: the screen's
    // blue fills the design area and black bars take the rest.
    const Color4B blue(105, 208, 238, 255);
    const Color4B black(0, 0, 0, 255);
    director().drawScene();
    ASSERT_NE(SDL_GetWindowSurface(view->getWindow()), nullptr);
    auto pixel = [&](int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(view->getWindow());
        Uint32 value = 0;
        SDL_memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                   s->format->BytesPerPixel);
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(value, s->format, &r, &g, &b);
        return Color4B(r, g, b, 255);
    };
    EXPECT_EQ(pixel(0, 0), blue);
    EXPECT_EQ(pixel(1023, 767), blue);
    SDL_SetWindowSize(view->getWindow(), 1200, 600);
    view->pollEvents();
    director().drawScene();
    // 600 / 768 of a pixel per point: 800 pixels wide, from x = 200.
    EXPECT_EQ(pixel(199, 300), black);
    EXPECT_EQ(pixel(200, 300), blue);
    EXPECT_EQ(pixel(999, 300), blue);
    EXPECT_EQ(pixel(1000, 300), black);
    EXPECT_EQ(pixel(600, 0), blue);
    EXPECT_EQ(pixel(600, 599), blue);
}

TEST_F(Shell, AWindowTheDirectorAlreadyHasIsKeptAndGetsTheDesignResolution) {
    DummyWindow existing(Size(640, 400));
    ASSERT_TRUE(existing.isOpen());
    ASSERT_EQ(countWindows(), 1);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    EXPECT_EQ(director().getOpenGLView(), &existing.view());
    EXPECT_EQ(countWindows(), 1);
    EXPECT_EQ(existing.view().getFrameSize(), Size(640, 400));
    EXPECT_EQ(existing.view().getDesignResolutionSize(), Size(1024, 768));
    EXPECT_EQ(director().getVisibleSize(), Size(1024, 768));
    // 400 / 768 of a window pixel per design point, centred.
    EXPECT_NEAR(existing.view().getScaleX(), 400.0f / 768, 1e-6);
    EXPECT_EQ(existing.view().getLetterbox().getViewportLeft(), (640 - 533) / 2);
    director().drawScene();
    EXPECT_EQ(existing.pixel(60, 20), Color4B(105, 208, 238, 255));
    EXPECT_EQ(existing.pixel(10, 200), Color4B(0, 0, 0, 255));
}

TEST_F(Shell, TheBackgroundStopsFramesAndTheForegroundRestartsThemThenAnnouncesItOnce) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    std::vector<bool>& heard = listenForForeground();
    const auto frames = director().getTotalFrames();
    app_.applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    harness_.stepFrames(3);
    EXPECT_EQ(director().getTotalFrames(), frames);
    EXPECT_TRUE(heard.empty());

    app_.applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(heard, std::vector<bool>{true});
    harness_.stepFrames(3);
    EXPECT_EQ(director().getTotalFrames(), frames + 3);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Shell, MinimisingAndRestoringTheWindowAreTheBackgroundAndForeground) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    GLView& view = *director().getOpenGLView();
    std::vector<bool>& heard = listenForForeground();

    // Shown or restored without having been minimised: nothing to announce.
    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_SHOWN));
    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(heard.empty());

    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(director().isAnimating());
    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_MINIMIZED));
    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_RESTORED));
    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(heard, std::vector<bool>{true});

    // Restored by maximising is a return too.
    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_MINIMIZED));
    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_MAXIMIZED));
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST_F(Shell, ClosingTheWindowEndsTheFrameLoop) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    GLView& view = *director().getOpenGLView();
    EXPECT_FALSE(view.windowShouldClose());
    view.handleEvent(windowEvent(view, SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(view.windowShouldClose());
}

}  // namespace

namespace {

TEST(AppDelegateExitTest, ClosingTheWindowStopsTheLinkWorkersAndWaitsForThem) {
    LinkWorkerThreads& threads = LinkWorkerThreads::getInstance();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    threads.watchStop(stop);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // A transfer that only ends when asked to stop.
    threads.start([stop, ended] {
        while (!stop->load()) {
            std::this_thread::yield();
        }
        ended->store(true);
    });
    AppDelegate app;
    app.applicationWillTerminate();
    EXPECT_TRUE(ended->load()) << "the worker ended before anything was destroyed";
    EXPECT_EQ(threads.running(), 0u);
}

}  // namespace

namespace {

TEST(AppDelegateExitTest, ClosingTheWindowInTheEditorRefreshesTheProgramsPicture) {
    HeadlessHarness harness;
    auto* files = FileUtils::getInstance();
    const std::vector<std::string> paths = files->getSearchPaths();
    const std::string writable = files->getWritablePath();
    files->setSearchPaths({FENNICK_BUILD_RESOURCE_DIR});
    files->setWritablePath(HeadlessHarness::makeTempDirectory());
    SaveDataManager::getInstance()->reload();
    DeviceManager::getInstance()->init();
    auto backend = std::make_shared<RecordingSerialBackend>();
    FennickCardSerialManager::getInstance()->setBackend(backend);
    LinkWorkers::Options linkOptions;
    linkOptions.startThread = [](std::function<void()> body) { body(); };
    linkOptions.makePauser = [backend] { return backend->pauser(); };

    RefPtr<SaveData> record = SaveData::create();
    SaveDataManager::getInstance()->saveProgram(record.get(), {});
    const std::string picture = SaveDataManager::getInstance()->getImagePath(record.get());
    ASSERT_FALSE(picture.empty());
    {
        Scene* scene = harness.runScene();
        RefPtr<FieldScene> editor = FieldScene::create(record.get(), linkOptions);
        ASSERT_NE(editor.get(), nullptr);
        scene->addChild(editor.get());
        harness.stepFrames(2);
        std::filesystem::remove(picture);

        AppDelegate app;
        app.applicationWillTerminate();
        EXPECT_TRUE(std::filesystem::exists(picture)) << "the editor's picture of the program was written";
        EXPECT_TRUE(SaveDataManager::thumbnailFits(picture));
    }
    FennickCardSerialManager::getInstance()->setBackend(std::make_shared<SystemSerialBackend>());
    files->setWritablePath(writable);
    files->setSearchPaths(paths);
    SaveDataManager::getInstance()->reload();
}

}  // namespace
