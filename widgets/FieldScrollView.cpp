#include "widgets/FieldScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/render/Renderer.h"

using engine::Vec2;

namespace {

constexpr const char* kInertiaKey = "FieldScrollView.inertia";
constexpr const char* kAnimationNotifierKey = "FieldScrollView.animationNotifier";

float displayDpiSetting = 0;  // 0: ask the platform

}  // namespace

FieldScrollView* FieldScrollView::create() {
    return engine::createObject<FieldScrollView>();
}

FieldScrollView* FieldScrollView::create(const engine::Size& viewSize) {
    return engine::createObject<FieldScrollView>(viewSize);
}

bool FieldScrollView::init() {
    return init(engine::Size(200, 200));
}

bool FieldScrollView::init(const engine::Size& viewSize) {
    if (!Layer::init()) {
        return false;
    }
    container_ = engine::Layer::create();
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(Vec2(0, 0));
    viewSize_ = viewSize;
    Node::setContentSize(viewSize);

    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);

    delegate = nullptr;
    elastic = clipping = true;
    axes_ = ScrollAxes::Both;
    pinchDistance_ = 0;
    Node::addChild(container_.get());
    minZoom = maxZoom = 1.0f;
    motionX_ = motionY_ = AxisMotion{};
    return true;
}

FieldScrollView::~FieldScrollView() {
    // The container may outlive the view (an action holds it): its pending
    // finish step must not call back into a destroyed view.
    if (animatedScroll_ && container_) {
        container_->stopAction(animatedScroll_.get());
    }
}

float FieldScrollView::getDisplayDpi() {
    return displayDpiSetting > 0 ? displayDpiSetting : static_cast<float>(engine::Device::getDPI());
}

void FieldScrollView::setDisplayDpi(float dotsPerInch) {
    displayDpiSetting = dotsPerInch > 0 ? dotsPerInch : 0;
}

float FieldScrollView::pointsToInches(float points) const {
    const float pixelsPerPoint = engine::Director::getInstance()->getRenderer().getPixelsPerPoint();
    return points * pixelsPerPoint / getDisplayDpi();
}

// ---- content and children

void FieldScrollView::setContentSize(const engine::Size& size) {
    if (container_) {
        container_->setContentSize(size);
    }
}

const engine::Size& FieldScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : Node::getContentSize();
}

void FieldScrollView::setViewSize(const engine::Size& size) {
    viewSize_ = size;
    Node::setContentSize(size);
}

void FieldScrollView::addChild(engine::Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0);
}

void FieldScrollView::addChild(engine::Node* child, int localZOrder) {
    if (child == container_.get()) {
        Node::addChild(child, localZOrder);
    } else if (container_) {
        container_->addChild(child, localZOrder);
    }
}

void FieldScrollView::addChild(engine::Node* child, int localZOrder, int tag) {
    if (child == container_.get()) {
        Node::addChild(child, localZOrder, tag);
    } else if (container_) {
        container_->addChild(child, localZOrder, tag);
    }
}

void FieldScrollView::addChild(engine::Node* child, int localZOrder, const std::string& name) {
    if (child == container_.get()) {
        Node::addChild(child, localZOrder, name);
    } else if (container_) {
        container_->addChild(child, localZOrder, name);
    }
}

void FieldScrollView::removeChild(engine::Node* child, bool cleanup) {
    if (child == container_.get()) {
        Node::removeChild(child, cleanup);
    } else if (container_) {
        container_->removeChild(child, cleanup);
    }
}

void FieldScrollView::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void FieldScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (container_) {
        container_->removeAllChildrenWithCleanup(cleanup);
    }
}

// ---- offsets and zoom

Vec2 FieldScrollView::highestOffset() const {
    const Vec2 anchor = container_->isIgnoreAnchorPointForPosition() ? Vec2() : container_->getAnchorPoint();
    const engine::Size& size = container_->getContentSize();
    return {anchor.x * size.width * container_->getScaleX(),
            anchor.y * size.height * container_->getScaleY()};
}

Vec2 FieldScrollView::lowestOffset() const {
    const Vec2 anchor = container_->isIgnoreAnchorPointForPosition() ? Vec2() : container_->getAnchorPoint();
    const engine::Size& size = container_->getContentSize();
    return {viewSize_.width - (1 - anchor.x) * size.width * container_->getScaleX(),
            viewSize_.height - (1 - anchor.y) * size.height * container_->getScaleY()};
}

Vec2 FieldScrollView::getScrollOffset() const {
    return container_->getPosition();
}

float FieldScrollView::getZoom() const {
    return container_->getScale();
}

void FieldScrollView::notifyScroll() {
    if (delegate) {
        delegate->onScroll(this);
    }
}

void FieldScrollView::placeContainer(Vec2 position) {
    if (!elastic) {
        // Only y is held here; flings and settling keep x in range.
        position.y = std::max(lowestOffset().y, std::min(highestOffset().y, position.y));
    }
    container_->setPosition(position);
    notifyScroll();
}

void FieldScrollView::setScrollOffset(Vec2 offset, bool animated) {
    if (animated) {
        animateScrollOffset(offset, kSettleDuration);
        return;
    }
    placeContainer(offset);
}

void FieldScrollView::stopAnimatedScroll() {
    if (!animatedScroll_) {
        return;
    }
    container_->stopAction(animatedScroll_.get());
    animatedScroll_ = nullptr;
    unschedule(kAnimationNotifierKey);
    notifyScroll();
}

void FieldScrollView::finishAnimatedScroll() {
    unschedule(kAnimationNotifierKey);
    notifyScroll();
}

void FieldScrollView::animateScrollOffset(Vec2 offset, float duration) {
    stopAnimatedScroll();
    auto* move = engine::EaseExponentialOut::create(engine::MoveTo::create(duration * 2, offset));
    auto* finish = engine::CallFunc::create([this] { finishAnimatedScroll(); });
    animatedScroll_ = engine::Sequence::create(move, finish);
    container_->runAction(animatedScroll_.get());
    schedule(
        [this](float) {
            if (dragging_) {
                unschedule(kAnimationNotifierKey);
            } else {
                notifyScroll();
            }
        },
        kAnimationNotifierKey);
}

void FieldScrollView::setZoom(float scale) {
    if (container_->getScale() == scale) {
        return;
    }
    const Vec2 centre = convertToWorldSpace(Vec2(viewSize_.width * 0.5f, viewSize_.height * 0.5f));
    const Vec2 inContainer = container_->convertToNodeSpace(centre);
    container_->setScale(std::max(minZoom, std::min(maxZoom, scale)));
    const Vec2 moved = container_->convertToWorldSpace(inContainer);
    const Vec2 delta = centre - moved;
    if (delegate) {
        delegate->onZoom(this);
    }
    setScrollOffset(container_->getPosition() + delta, false);
}

void FieldScrollView::updateTweenAction(float value, const std::string&) {
    setZoom(value);
}

void FieldScrollView::setScrollAxes(ScrollAxes axes) {
    axes_ = axes;
}

void FieldScrollView::settleIntoBounds() {
    const Vec2 p = container_->getPosition();
    const Vec2 lo = lowestOffset();
    const Vec2 hi = highestOffset();
    float x = p.x;
    float y = p.y;
    if (axes_ == ScrollAxes::Horizontal || axes_ == ScrollAxes::Both) {
        x = std::min(hi.x, std::max(lo.x, p.x));
    }
    if (axes_ == ScrollAxes::Vertical || axes_ == ScrollAxes::Both) {
        y = std::max(lo.y, std::min(hi.y, p.y));
    }
    if (x != p.x || y != p.y) {
        setScrollOffset(Vec2(x, y), true);
    }
}

bool FieldScrollView::isDecelerating() const {
    return isScheduled(kInertiaKey);
}

// ---- geometry on screen

engine::Rect FieldScrollView::viewRect() const {
    Vec2 origin = convertToWorldSpace(Vec2());
    float sx = getScaleX();
    float sy = getScaleY();
    for (const Node* p = getParent(); p; p = p->getParent()) {
        sx *= p->getScaleX();
        sy *= p->getScaleY();
    }
    if (sx < 0) {
        origin.x += viewSize_.width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        origin.y += viewSize_.height * sy;
        sy = -sy;
    }
    return engine::Rect(origin, engine::Size(viewSize_.width * sx, viewSize_.height * sy));
}

bool FieldScrollView::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void FieldScrollView::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (!isVisible()) {
        return;
    }
    if (!clipping) {
        Node::visit(renderer, parentTransform);
        return;
    }
    // The renderer intersects with any enclosing clip, so a view lying wholly
    // outside it shows nothing rather than drawing under the enclosing clip.
    const engine::AffineTransform transform = parentTransform * getNodeToParentTransform();
    renderer.pushClip(transform.applyToRect(engine::Rect(0, 0, viewSize_.width, viewSize_.height)));
    Node::visit(renderer, parentTransform);
    renderer.popClip();
}

// ---- touches

bool FieldScrollView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isVisibleInTree() || touches_.size() >= kMaxTouches || touchMoved_ ||
        !viewRect().containsPoint(touch->getLocation())) {
        return false;
    }
    if (!touches_.contains(touch)) {
        touches_.pushBack(touch);
    }
    if (touches_.size() == 1) {
        touchPoint_ = previousTouchPoint_ = convertTouchToNodeSpace(touch);
        touchMoved_ = false;
        dragging_ = true;
        flingStep_ = Vec2();
        pinchDistance_ = 0;
        motionX_ = motionY_ = AxisMotion{};
    } else if (touches_.size() == 2) {
        touchPoint_ = convertTouchToNodeSpace(touches_[0]).getMidpoint(convertTouchToNodeSpace(touches_[1]));
        pinchDistance_ = container_->convertTouchToNodeSpace(touches_[0])
                             .distance(container_->convertTouchToNodeSpace(touches_[1]));
        dragging_ = false;
    }
    return true;
}

void FieldScrollView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!isVisible() || !touches_.contains(touch)) {
        return;
    }
    if (touches_.size() == 1 && dragging_) {
        const Vec2 newPoint = convertTouchToNodeSpace(touch);
        Vec2 move = newPoint - touchPoint_;
        Vec2 step = newPoint - previousTouchPoint_;
        const Vec2 position = container_->getPosition();
        const Vec2 lo = lowestOffset();
        const Vec2 hi = highestOffset();
        const bool xOut = position.x < lo.x || position.x > hi.x;
        const bool yOut = position.y < lo.y || position.y > hi.y;
        float distance = 0;
        if (axes_ == ScrollAxes::Both) {
            distance = std::sqrt(move.x * move.x + move.y * move.y);
        } else {
            distance = axes_ == ScrollAxes::Vertical ? move.y : move.x;
        }
        if (axes_ != ScrollAxes::Horizontal && yOut) {
            move.y *= kEdgeResistance;
            step.y *= kEdgeResistance;
        }
        if (axes_ != ScrollAxes::Vertical && xOut) {
            move.x *= kEdgeResistance;
            step.x *= kEdgeResistance;
        }
        if (!touchMoved_ && std::fabs(pointsToInches(distance)) < kDragThresholdInches) {
            return;
        }
        if (!touchMoved_) {
            move = Vec2();  // the first accepted move only starts the drag
        }
        previousTouchPoint_ = touchPoint_;
        touchPoint_ = newPoint;
        touchMoved_ = true;
        if (axes_ == ScrollAxes::Vertical) {
            move.x = step.x = 0;
        } else if (axes_ == ScrollAxes::Horizontal) {
            move.y = step.y = 0;
        }
        flingStep_ = step;
        setScrollOffset(container_->getPosition() + move, false);
    } else if (touches_.size() == 2 && !dragging_) {
        // Two touches starting on the same point give no distance to scale by.
        if (pinchDistance_ <= 0) {
            return;
        }
        const float distance = container_->convertTouchToNodeSpace(touches_[0])
                                   .distance(container_->convertTouchToNodeSpace(touches_[1]));
        setZoom(container_->getScale() * distance / pinchDistance_);
    }
}

void FieldScrollView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // A touch held by the view is always let go, even when the view was hidden
    // meanwhile; a stale one would make the view refuse touches for good.
    if (touches_.contains(touch)) {
        if (isVisible()) {
            if (touches_.size() == 1 && touchMoved_) {
                schedule([this](float dt) { inertiaStep(dt); }, kInertiaKey);
                auto nudge = [](float v) { return v + (v > 0 ? kStopSpeed : -kStopSpeed); };
                // An axis the view does not scroll gets no velocity at all, so
                // the content never creeps sideways on a one-axis view.
                motionX_.velocity = axes_ == ScrollAxes::Vertical ? 0 : nudge(flingStep_.x * 0.5f);
                motionY_.velocity = axes_ == ScrollAxes::Horizontal ? 0 : nudge(flingStep_.y * 0.5f);
            } else if (touches_.size() == 2) {
                schedule([this](float dt) { inertiaStep(dt); }, kInertiaKey);
            }
        }
        touches_.eraseObject(touch);
    }
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}

void FieldScrollView::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    touches_.eraseObject(touch);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}

// ---- inertia

void FieldScrollView::stepInertiaAxis(AxisMotion& motion, float position, float low, float high, float dt,
                                      bool elastic) {
    float& velocity = motion.velocity;
    if (motion.direction != 0) {
        const float direction = motion.direction;
        if (motion.target * direction > position * direction) {
            // Still outside the edge: turn back, then approach the edge.
            const float next = position + velocity;
            if (velocity * direction < 0) {
                velocity += (motion.target - next) / (0.15f / dt);
            } else {
                velocity = (motion.target - next) / (0.1f / dt);
                if (std::fabs(velocity) < kStopSpeed) {
                    motion = AxisMotion{0, 0, motion.target};
                }
            }
        } else {
            velocity *= kPastEdgeDamping;
            // Damping alone would end on the smallest float forever (it rounds
            // back up), so the motion stops once it is below the stop speed.
            if (std::fabs(velocity) < kStopSpeed) {
                motion = AxisMotion{0, 0, motion.target};
            }
        }
        return;
    }
    if (std::fabs(velocity) < kStopSpeed) {
        velocity = 0;
        return;
    }
    const float next = position + velocity;
    if (elastic) {
        if (next > high) {
            motion.target = high;
            motion.direction = -1;
        } else if (next < low) {
            motion.target = low;
            motion.direction = +1;
        }
        velocity *= kInertiaDecay;
    } else if (next > high || next < low) {
        velocity = 0;
    } else {
        velocity *= kInertiaDecay;
    }
}

void FieldScrollView::inertiaStep(float dt) {
    if (dragging_) {
        unschedule(kInertiaKey);
        return;
    }
    const Vec2 p = container_->getPosition();
    const Vec2 lo = lowestOffset();
    const Vec2 hi = highestOffset();
    stepInertiaAxis(motionX_, p.x, lo.x, hi.x, dt, elastic);
    stepInertiaAxis(motionY_, p.y, lo.y, hi.y, dt, elastic);
    placeContainer(p + Vec2(motionX_.velocity, motionY_.velocity));
    if (motionX_.velocity == 0 && motionY_.velocity == 0) {
        unschedule(kInertiaKey);
        settleIntoBounds();
    }
}
