#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/AffineTransform.h"
#include "engine/core/Color3B.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/core/Vector.h"

namespace engine {

class Action;
class EventDispatcher;
class Renderer;
class Scene;
class Touch;

// An element of the scene graph. Positions are design points in the parent's
// space (origin bottom-left, y up); rotation is clockwise in degrees.
class Node : public Ref {
  public:
    Node();
    static Node* create();
    virtual bool init();

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    const Vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Orders the children by local z-order, then order of arrival.
    void sortAllChildren();
    // The scene this node is in, or nullptr.
    Scene* getScene() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    // Geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_.z; }
    // Rotations about x and y are drawn orthographically: y scales x by the
    // cosine of its angle (180 degrees mirrors), x scales y likewise.
    void setRotation3D(const Vec3& degrees);
    const Vec3& getRotation3D() const { return rotation_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // Relative to the anchor point rather than the lower-left corner.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // Appearance
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return opacity_; }
    // Opacity after the cascade from ancestors that cascade.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Actions run on the director's frame clock while the node is running.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Per-frame callbacks (interval 0) or every interval seconds, given the
    // time elapsed since their last call; paused while the node is not running.
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Life cycle: running means attached to the running scene.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and schedules here and below; done on removal with cleanup.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Drawing
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws this node alone, as the root, through the director's renderer
    // (inside RenderTexture::begin/end, say).
    void visit();
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    // Appends this node and its descendants in drawing order (visible or not).
    virtual void collectDrawOrder(std::vector<Node*>& order);

    EventDispatcher* getEventDispatcher() const;

    // Incremented on every change of any tree's membership or order, so that
    // event dispatch can cache its listener order.
    static uint64_t getGraphVersion() { return graphVersion_; }

  protected:
    ~Node() override;

    void visitChildren(Renderer& renderer, const AffineTransform& transform, bool belowZero);
    // Displayed opacity and colour from the parent's, refreshed while visiting.
    void updateDisplayed();
    // Layers and scenes start as the whole visible area, placed by their corner.
    void coverVisibleArea();
    uint8_t displayedOpacity_ = 255;
    Color3B displayedColor_;

    // Also asks for a redraw: the tree drawn has changed.
    static void bumpGraphVersion();

  private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    Vector<Node*> children_;
    bool reorderDirty_ = false;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = -1;
    std::string name_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    Vec3 rotation_;
    bool ignoreAnchorPointForPosition_ = false;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool running_ = false;

    static uint64_t nextArrival_;
    static uint64_t graphVersion_;
};

}  // namespace engine
