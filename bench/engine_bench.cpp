// Frame cost of the software renderer and touch dispatch cost on a scene the
// size of the editor: 300 cards under one clipping node plus 60 labels.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

constexpr int kCards = 300;
constexpr int kLabels = 60;

// visibleCards: how many cards lie inside the clip; the rest sit far below
// it, as the rows of a tall field do outside the window.
Scene* buildScene(HeadlessHarness& harness, const std::string& picture, int visibleCards) {
    Scene* scene = harness.runScene();
    scene->addChild(LayerColor::create(Color4B(105, 208, 238, 255)));
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Size(1024, 768));
    scene->addChild(clip);
    for (int i = 0; i < kCards; ++i) {
        Sprite* card = Sprite::create(picture);
        const float x = 110 + static_cast<float>((i % 5) * 200);
        const float y = i < visibleCards ? 60 + static_cast<float>((i / 5) % 6) * 130
                                         : -3000 - static_cast<float>(i) * 130;
        card->setPosition(Vec2(x, y));
        if (i % 10 == 0) {
            card->setRotation(8);  // a card being dragged
        }
        clip->addChild(card);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [card](Touch* touch, Event*) {
            return card->getBoundingBox().containsPoint(card->getParent()->convertTouchToNodeSpace(touch));
        };
        harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, card);
    }
    for (int i = 0; i < kLabels; ++i) {
        Label* label = Label::createWithSystemFont("Row " + std::to_string(i + 1), "Helvetica", 14);
        label->setColor(Color3B(30, 30, 30));
        label->setPosition(Vec2(40, 20 + static_cast<float>(i % 30) * 25));
        clip->addChild(label, 1);
    }
    return scene;
}

class EngineScene : public benchmark::Fixture {
  public:
    void SetUp(const benchmark::State&) override {
        folder_ = HeadlessHarness::makeTempDirectory();
        picture_ = folder_ + "card.png";
        HeadlessHarness::writeSolidPng(picture_, 400, 240, Color4B(250, 250, 250, 255));
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove_all(folder_); }

  protected:
    std::string folder_;
    std::string picture_;
};

BENCHMARK_DEFINE_F(EngineScene, VisitAndDraw)(benchmark::State& state) {
    HeadlessHarness harness;
    buildScene(harness, picture_, static_cast<int>(state.range(0)));
    harness.stepFrames(1);
    Renderer& renderer = harness.director().getRenderer();
    renderer.stats() = {};
    for (auto _ : state) {
        harness.director().drawScene();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["plain"] = renderer.stats().plainCopies / frames;
    state.counters["rotated"] = renderer.stats().geometryDraws / frames;
    state.counters["culled"] = renderer.stats().culled / frames;
}
// All 300 cards inside the clip, then only 60 of them.
BENCHMARK_REGISTER_F(EngineScene, VisitAndDraw)->Arg(kCards)->Arg(60)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(EngineScene, TouchBeganDispatch)(benchmark::State& state) {
    HeadlessHarness harness;
    buildScene(harness, picture_, kCards);
    harness.stepFrames(1);
    // Nobody claims a touch in the empty corner, so all 300 are offered it.
    RefPtr<Touch> touch = createObject<Touch>(0, Vec2(1020, 764));
    EventDispatcher* dispatcher = harness.director().getEventDispatcher();
    for (auto _ : state) {
        EventTouch event(EventTouch::EventCode::BEGAN, {touch.get()});
        dispatcher->dispatchTouchEvent(&event);
    }
}
BENCHMARK_REGISTER_F(EngineScene, TouchBeganDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
