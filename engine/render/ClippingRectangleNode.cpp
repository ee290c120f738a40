/*
 * Hides children outside the node's content rectangle by pushing that rectangle, carried through
 * the node's combined transform into screen space, as a renderer clip around the ordinary node
 * visit. Switching clipping on or off asks the director for a redraw, because what reaches the
 * screen changes.
 */
#include "engine/render/ClippingRectangleNode.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create(const Size& size) {
    return createObject<ClippingRectangleNode>(size);
}

bool ClippingRectangleNode::init(const Size& size) {
    if (!Node::init()) {
        return false;
    }
    setContentSize(size);
    return true;
}

void ClippingRectangleNode::setClippingEnabled(bool enabled) {
    clippingEnabled_ = enabled;
    Director::requestRedraw();
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) {
        return;
    }
    if (!clippingEnabled_) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    const Size& size = getContentSize();
    // The clip is popped right after the visit, so it reaches only this subtree and not later
    // siblings.
    renderer.pushClip(transform.applyToRect(Rect(0, 0, size.width, size.height)));
    Node::visit(renderer, parentTransform);
    renderer.popClip();
}

}  // namespace engine
