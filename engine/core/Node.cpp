/*
 * Implements the scene-graph node: parent and child links, z-ordered drawing, the local transform,
 * cascaded opacity and colour, and the enter, exit and cleanup life cycle. Every change to a
 * tree's membership or order bumps a graph version shared by all nodes and asks the director for a
 * redraw, while property setters only ask for the redraw. Actions and timers live in the
 * director's action manager and scheduler, keyed by the node; entering resumes its timers, exiting
 * pauses them, and cleanup removes them. Drawing walks the tree parent first: negative z-order
 * children, then the node itself, then the rest, in a child order that is sorted lazily.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {

// Shared by every node, so arrival order is global; it is pre-incremented, so 0 is left only on
// nodes never added or re-ordered.
uint64_t Node::nextArrival_ = 0;
uint64_t Node::graphVersion_ = 0;

Node::Node() = default;

Node::~Node() {
    Director* director = Director::getInstance();
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
    }
    // The tree has lost a node, so any cached listener order and the last presented frame are
    // stale.
    bumpGraphVersion();
}

Node* Node::create() {
    return createObject<Node>();
}

void Node::bumpGraphVersion() {
    ++graphVersion_;
    Director::requestRedraw();
}

bool Node::init() {
    return true;
}

// ---- tree

void Node::addChild(Node* child) {
    // A null child passes z-order 0 and is then refused by insertChild; otherwise the child keeps
    // its own current z-order.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The tag, like the name below, is set even when insertChild then refuses the child.
    if (child) {
        child->tag_ = tag;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->name_ = name;
    }
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    // Refusing a child that already has a parent keeps a node in at most one children list.
    if (!child || child == this || child->parent_) {
        return;
    }
    // Appended unsorted; reorderDirty_ defers the sort to the next sortAllChildren, and the fresh
    // arrival number keeps equal z-orders in insertion order.
    children_.pushBack(child);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++nextArrival_;
    reorderDirty_ = true;
    bumpGraphVersion();
    // Only a running parent starts the child's life cycle here; otherwise the child enters when
    // its parent does.
    if (running_) {
        child->onEnter();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive until it has left the tree completely.
    RefPtr<Node> keep(child);
    // Exit and cleanup run before unlinking, so their overrides still see the parent.
    if (child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    child->parent_ = nullptr;
    // Erased after the parent pointer is cleared; keep still holds the child, so the erase cannot
    // free it in the middle of this method.
    children_.eraseObject(child);
    bumpGraphVersion();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Iterates a copy because detachChild erases from children_ and overrides may change the list;
    // the parent check skips a child already moved elsewhere during the loop.
    Vector<Node*> old(children_);
    for (Node* child : old) {
        if (child->parent_ == this) {
            detachChild(child, cleanup);
        }
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const {
    // Linear search in the list's current order, sorted or not; with duplicate tags the first
    // match wins.
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::sortAllChildren() {
    // Sorting runs only after an insertion or a child's z-order change has marked the list dirty.
    if (!reorderDirty_) {
        return;
    }
    std::vector<Node*> sorted(children_.begin(), children_.end());
    // Example: A (z 0, arrival 5), B (z -1, arrival 6), C (z 0, arrival 7) become B, A, C; arrival
    // numbers are unique, so no two children compare equal.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Node* left, const Node* right) {
        return left->localZOrder_ != right->localZOrder_ ? left->localZOrder_ < right->localZOrder_
                                                         : left->orderOfArrival_ < right->orderOfArrival_;
    });
    Vector<Node*> reordered;
    for (Node* child : sorted) {
        reordered.pushBack(child);
    }
    children_.swap(reordered);
    reorderDirty_ = false;
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_) {
        node = node->parent_;
    }
    // A root that is not a Scene, such as a detached subtree, gives nullptr.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::setLocalZOrder(int z) {
    // An unchanged z-order returns early, so repeated calls keep the node's place among its
    // equals.
    if (z == localZOrder_) {
        return;
    }
    localZOrder_ = z;
    // A re-ordered node goes after the others of its new z-order.
    orderOfArrival_ = ++nextArrival_;
    // A parentless node just keeps the value, which addChild(child) passes along when it is added.
    if (parent_) {
        parent_->reorderDirty_ = true;
    }
    bumpGraphVersion();
}

// ---- appearance

void Node::setVisible(bool visible) {
    // Only a real change asks for a redraw; setColor and several geometry setters below ask
    // unconditionally.
    if (visible != visible_) {
        visible_ = visible;
        Director::requestRedraw();
    }
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity != opacity_) {
        opacity_ = opacity;
        Director::requestRedraw();
    }
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Director::requestRedraw();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    Director::requestRedraw();
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    Director::requestRedraw();
}

// ---- geometry

void Node::setPosition(const Vec2& position) {
    if (position != position_) {
        position_ = position;
        Director::requestRedraw();
    }
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    Director::requestRedraw();
}
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    Director::requestRedraw();
}
void Node::setScale(float scale) {
    setScale(scale, scale);
}
void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    Director::requestRedraw();
}
void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}
void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}
void Node::setRotation(float degrees) {
    // Only the z angle changes; x and y keep their foreshortening from setRotation3D.
    rotation_.z = degrees;
    Director::requestRedraw();
}
void Node::setRotation3D(const Vec3& degrees) {
    rotation_ = degrees;
    Director::requestRedraw();
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    Director::requestRedraw();
}

AffineTransform Node::getNodeToParentTransform() const {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    // Example: position (100, 50), content 40 by 20, anchor (0.5, 0.5), no scale or rotation:
    // anchor in points is (20, 10), tx is 80 and ty is 40, so the centre sits at the position;
    // with the anchor ignored the origin becomes (120, 60) and the lower-left corner sits at (100,
    // 50).
    const Vec2 anchor = getAnchorPointInPoints();
    float sx = scaleX_;
    float sy = scaleY_;
    // Tilts about y and x only foreshorten: cos(180) is -1 and mirrors the axis, cos(90) is 0 and
    // collapses it.
    if (rotation_.y != 0) {
        sx *= std::cos(rotation_.y * kRadians);
    }
    if (rotation_.x != 0) {
        sy *= std::cos(rotation_.x * kRadians);
    }
    float cosine = 1;
    float sine = 0;
    if (rotation_.z != 0) {
        cosine = std::cos(rotation_.z * kRadians);
        sine = std::sin(rotation_.z * kRadians);
    }
    Vec2 origin = position_;
    if (ignoreAnchorPointForPosition_) {
        origin += anchor;
    }
    // translate(origin) * rotate(clockwise) * scale * translate(-anchor)
    AffineTransform t;
    t.a = cosine * sx;
    // The negated sine makes the z rotation clockwise: at 90 degrees the node's x axis maps to the
    // parent's -y.
    t.b = -sine * sx;
    t.c = sine * sy;
    t.d = cosine * sy;
    // tx and ty are chosen so that the anchor point maps exactly to origin.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Each ancestor is multiplied on the left, so a point passes through this node's own
        // transform first; the root's transform is included too.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    // Recomputed from the whole parent chain on every call, with nothing cached.
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // Example: anchor (0.5, 0.5) on content 40 by 20 makes the point (0, 0) the centre, which is
    // (20, 10) in node space.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // Uses only this node's own transform and content size, not the extents of its children.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- appearance

uint8_t Node::getDisplayedOpacity() const {
    // Recomputed up the chain of cascading parents on every call, unlike updateDisplayed, which
    // reads the parent's cached value; opacity 128 under a parent displaying 128 gives 128 * 128 /
    // 255, truncated to 64.
    if (parent_ && parent_->cascadeOpacity_) {
        return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
    }
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->cascadeColor_) {
        const Color3B p = parent_->getDisplayedColor();
        // Each channel is multiplied by the parent's displayed channel and divided by 255,
        // truncated: 200 under 128 gives 100.
        return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                static_cast<uint8_t>(color_.b * p.b / 255)};
    }
    return color_;
}

void Node::coverVisibleArea() {
    // The centre anchor is ignored for position, so the lower-left corner sits at the position
    // while rotation and scale still turn about the centre; the visible size is read once, so
    // later design size changes do not resize existing nodes.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
}

void Node::updateDisplayed() {
    // Parents are visited first, so their displayed values are current.
    const uint8_t opacity = getOpacity();
    const Color3B& color = getColor();
    if (parent_ && parent_->cascadeOpacity_) {
        displayedOpacity_ = static_cast<uint8_t>(opacity * parent_->displayedOpacity_ / 255);
    } else {
        displayedOpacity_ = opacity;
    }
    if (parent_ && parent_->cascadeColor_) {
        const Color3B& p = parent_->displayedColor_;
        displayedColor_ = {static_cast<uint8_t>(color.r * p.r / 255),
                           static_cast<uint8_t>(color.g * p.g / 255),
                           static_cast<uint8_t>(color.b * p.b / 255)};
    } else {
        displayedColor_ = color;
    }
}

// ---- actions and schedules

Action* Node::runAction(Action* action) {
    // A null action is ignored and handed back as null.
    if (action) {
        Director::getInstance()->getActionManager()->addAction(action, this);
    }
    return action;
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager()->removeAction(action);
}
void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // A node that is not yet running registers its timer paused; onEnter resumes it.
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, delay, !running_, key, true);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

// ---- life cycle

void Node::onEnter() {
    // Set before the children enter, so a child's onEnter sees its parent running; the copy and
    // the checks tolerate changes to the list made by a child and prevent entering twice.
    running_ = true;
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Vector<Node*> children(children_);
    for (Node* child : children) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onExit() {
    // Mirrors onEnter: this node's timers pause first, then each running child exits.
    running_ = false;
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Vector<Node*> children(children_);
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    // Reaches every descendant whether running or not; the node stays in its tree.
    stopAllActions();
    unscheduleAllCallbacks();
    Vector<Node*> children(children_);
    for (Node* child : children) {
        child->cleanup();
    }
}

// ---- drawing

void Node::visit() {
    updateDisplayed();
    // The identity parent transform draws the node as the root: its own position, scale and
    // rotation apply, its ancestors' do not.
    visit(Director::getInstance()->getRenderer(), AffineTransform::identity());
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // An invisible node skips its whole subtree, including the refresh of displayed values.
    if (!visible_) {
        return;
    }
    updateDisplayed();
    // Parent times local, so the node's own transform is applied to its points first.
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    // Sorted once before both passes: children below zero draw first, behind the node, then the
    // node, then children at zero or above, on top.
    sortAllChildren();
    visitChildren(renderer, transform, true);
    draw(renderer, transform);
    visitChildren(renderer, transform, false);
}

void Node::visitChildren(Renderer& renderer, const AffineTransform& transform, bool belowZero) {
    for (Node* child : children_) {
        // The list is sorted, so each pass covers one contiguous run of children.
        if ((child->localZOrder_ < 0) == belowZero) {
            child->visit(renderer, transform);
        }
    }
}

// A base node draws nothing; subclasses draw their own content here.
void Node::draw(Renderer&, const AffineTransform&) {}

void Node::collectDrawOrder(std::vector<Node*>& order) {
    // Follows visit's order without its visibility test, so entries later in order are drawn on
    // top of earlier ones.
    sortAllChildren();
    for (Node* child : children_) {
        if (child->localZOrder_ < 0) {
            child->collectDrawOrder(order);
        }
    }
    order.push_back(this);
    for (Node* child : children_) {
        if (child->localZOrder_ >= 0) {
            child->collectDrawOrder(order);
        }
    }
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace engine
