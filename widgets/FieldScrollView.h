#pragma once

#include <string>

#include "engine/actions/Action.h"
#include "engine/actions/ActionTweenDelegate.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vector.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "widgets/FieldScrollViewDelegate.h"
#include "widgets/ScrollAxes.h"

// A window (the view) onto a larger content layer (the container): clips to
// the view, scrolls with one finger, zooms with two, keeps moving after a
// flick with a per-frame velocity that decays, and springs back from edges.
// Children added to the view go into the container.
class FieldScrollView : public engine::Layer, public engine::ActionTweenDelegate {
  public:
    static constexpr float kSettleDuration = 0.15f;
    static constexpr float kDragThresholdInches = 7.0f / 160.0f;
    static constexpr float kEdgeResistance = 0.35f;
    static constexpr float kInertiaDecay = 0.96f;
    static constexpr float kStopSpeed = 0.01f;
    static constexpr float kPastEdgeDamping = 0.55f;
    static constexpr std::size_t kMaxTouches = 3;

    static FieldScrollView* create();
    static FieldScrollView* create(const engine::Size& viewSize);
    bool init() override;
    bool init(const engine::Size& viewSize);

    // The content size is the container's, not the view's.
    void setContentSize(const engine::Size& size) override;
    const engine::Size& getContentSize() const override;

    // The container itself goes into the view; anything else into the container.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int localZOrder) override;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    // Empties the container; the container stays in the view.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    void setScrollOffset(engine::Vec2 offset, bool animated);
    // An exponential ease-out to offset lasting twice duration.
    void animateScrollOffset(engine::Vec2 offset, float duration);
    engine::Vec2 getScrollOffset() const;
    // Scales the container within [minZoom, maxZoom], keeping the point under
    // the view's centre where it is.
    void setZoom(float scale);
    float getZoom() const;
    engine::Vec2 lowestOffset() const;
    engine::Vec2 highestOffset() const;
    // Animates the offset back between the lowest and highest offsets.
    void settleIntoBounds();

    virtual void setScrollAxes(ScrollAxes axes);
    ScrollAxes getScrollAxes() const { return axes_; }

    void updateTweenAction(float value, const std::string& key) override;

    engine::Layer* getContainer() const { return container_.get(); }
    const engine::Size& getViewSize() const { return viewSize_; }
    void setViewSize(const engine::Size& size);
    // The touches the view holds now (two during a pinch).
    const engine::Vector<engine::Touch*>& getTouches() const { return touches_; }
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    bool isDecelerating() const;
    engine::Vec2 getVelocity() const { return {motionX_.velocity, motionY_.velocity}; }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return touchListener_.get(); }
    // The view's rectangle in world space.
    engine::Rect viewRect() const;
    float pointsToInches(float points) const;

    // The display's density used for the drag threshold: the device's unless
    // set here (0 returns to the device's).
    static float getDisplayDpi();
    static void setDisplayDpi(float dotsPerInch);

    // One axis of one inertia frame: the new velocity and bounce state for a
    // container at position between the offsets low and high.
    struct AxisMotion {
        float velocity = 0;
        int8_t direction = 0;  // 0 none, +1 back up from below low, -1 back down from above high
        float target = 0;      // the edge being returned to
    };
    static void stepInertiaAxis(AxisMotion& motion, float position, float low, float high, float dt,
                                bool elastic);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // Read and written directly by the screens.
    FieldScrollViewDelegate* delegate = nullptr;  // not owned
    bool elastic = true;
    bool clipping = true;
    float minZoom = 1.0f;
    float maxZoom = 1.0f;

  protected:
    ~FieldScrollView() override;

  private:
    bool isVisibleInTree() const;
    void notifyScroll();
    void placeContainer(engine::Vec2 position);
    void inertiaStep(float dt);
    void stopAnimatedScroll();
    void finishAnimatedScroll();

    ScrollAxes axes_ = ScrollAxes::Both;
    bool dragging_ = false;
    engine::RefPtr<engine::Layer> container_;
    bool touchMoved_ = false;
    engine::Vec2 flingStep_;
    engine::Vec2 touchPoint_;
    float pinchDistance_ = 0;
    engine::Vector<engine::Touch*> touches_;
    engine::Size viewSize_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    AxisMotion motionX_;
    AxisMotion motionY_;
    engine::Vec2 previousTouchPoint_;
    engine::RefPtr<engine::Action> animatedScroll_;
};
