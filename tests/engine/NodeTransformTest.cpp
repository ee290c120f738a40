/*
 * Tests Node geometry and tree behaviour. This covers bounding boxes under anchor, scale, in-plane
 * and Y-axis rotation, and clockwise rotation. It also covers conversions between world and node
 * space through a scaled parent, and layers placed by their lower-left corner. The tree tests
 * check draw order by z and then insertion, opacity and colour cascading only where enabled, and
 * the running state, tags and parent rules when nodes are added and removed. Most cases build bare
 * nodes under a HeadlessHarness.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/render/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.getMinX(), expected.getMinX(), 1e-3);
    EXPECT_NEAR(actual.getMinY(), expected.getMinY(), 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

// Each case applies its anchor, scale and rotations to a 100 x 40 node at (200, 300). expected is
// the resulting box in parent space.
struct BoxCase {
    const char* name;
    Vec2 anchor;
    float scaleX;
    float scaleY;
    float rotation;
    float rotationY;
    Rect expected;
};

class BoundingBox : public ::testing::TestWithParam<BoxCase> {
  protected:
    HeadlessHarness harness_;
};

// The box's lower-left is position − anchor × size × scale. For "scaledAboutAnchor" that is (200 −
// 0.5 × 100 × 2, 300 − 0.5 × 40 × 0.5) = (100, 290), with size 200 x 20.
TEST_P(BoundingBox, ContentRectInParentSpace) {
    const BoxCase& c = GetParam();
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(100, 40));
    node->setPosition(Vec2(200, 300));
    node->setAnchorPoint(c.anchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setRotation3D(Vec3(0, c.rotationY, c.rotation));
    expectRectNear(node->getBoundingBox(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Node, BoundingBox,
    ::testing::Values(BoxCase{"anchorZero", {0, 0}, 1, 1, 0, 0, Rect(200, 300, 100, 40)},
                      BoxCase{"anchorCentre", {0.5f, 0.5f}, 1, 1, 0, 0, Rect(150, 280, 100, 40)},
                      BoxCase{"anchorTopRight", {1, 1}, 1, 1, 0, 0, Rect(100, 260, 100, 40)},
                      BoxCase{"scaledAboutAnchor", {0.5f, 0.5f}, 2, 0.5f, 0, 0, Rect(100, 290, 200, 20)},
                      // Clockwise quarter turn about the centre: 100 wide becomes 100 tall.
                      BoxCase{"rotated90", {0.5f, 0.5f}, 1, 1, 90, 0, Rect(180, 250, 40, 100)},
                      BoxCase{"mirroredByY180", {0, 0}, 1, 1, 0, 180, Rect(100, 300, 100, 40)},
                      BoxCase{"edgeOnByY90", {0.5f, 0.5f}, 1, 1, 0, 90, Rect(200, 280, 0, 40)}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST(NodeTransform, RotationIsClockwise) {
    HeadlessHarness harness;
    RefPtr<Node> node = Node::create();
    // With no parent, node space is world space, so only the rotation applies.
    node->setRotation(90);
    // A point to the right of the origin ends up below it.
    expectNear(node->convertToWorldSpace(Vec2(10, 0)), Vec2(0, -10));
}

TEST(NodeTransform, NestedConversionsRoundTrip) {
    HeadlessHarness harness;
    Scene* scene = harness.runScene();
    RefPtr<Node> outer = Node::create();
    outer->setPosition(Vec2(100, 50));
    outer->setScale(2);
    RefPtr<Node> inner = Node::create();
    inner->setContentSize(Size(10, 10));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    inner->setPosition(Vec2(20, 30));
    inner->setRotation(180);
    // outer has no content size, so only its scale of 2 and offset of (100, 50) act on inner's
    // position (20, 30): 2 × (20, 30) + (100, 50) = (140, 110).
    outer->addChild(inner.get());
    scene->addChild(outer.get());

    // inner's centre (5, 5) is its position, which outer doubles and shifts.
    expectNear(inner->convertToWorldSpace(Vec2(5, 5)), Vec2(140, 110));
    // Turned half round: the lower-left corner is up and to the right.
    expectNear(inner->convertToWorldSpace(Vec2(0, 0)), Vec2(150, 120));
    // The round trip must also hold for points far outside the node.
    for (Vec2 world : {Vec2(0, 0), Vec2(140, 110), Vec2(-37.5f, 999)}) {
        expectNear(inner->convertToWorldSpace(inner->convertToNodeSpace(world)), world);
    }
    // The AR form measures from the anchor, so inner's centre maps to (0, 0).
    expectNear(inner->convertToNodeSpaceAR(Vec2(140, 110)), Vec2(0, 0));
}

TEST(NodeTransform, LayersArePositionedByTheirLowerLeftCorner) {
    HeadlessHarness harness;
    RefPtr<Layer> layer = Layer::create();
    // A new layer takes the 1024 x 768 design size.
    EXPECT_EQ(layer->getContentSize(), Size(1024, 768));
    layer->setContentSize(Size(200, 100));
    layer->setPosition(Vec2(10, 20));
    expectRectNear(layer->getBoundingBox(), Rect(10, 20, 200, 100));
    // Scaling still happens about the anchor (the centre).
    layer->setScale(0.5f);
    // The 200 x 100 layer halves to 100 x 50 around its centre (110, 70), giving (60, 45).
    expectRectNear(layer->getBoundingBox(), Rect(60, 45, 100, 50));

    RefPtr<LayerColor> colour = LayerColor::create(Color4B(1, 2, 3, 4), 30, 40);
    // Ignoring the anchor for position is turned off here, and with anchor zero the position is
    // again the lower-left corner.
    colour->setIgnoreAnchorPointForPosition(false);
    colour->setAnchorPoint(Vec2(0, 0));
    colour->setPosition(Vec2(5, 5));
    expectRectNear(colour->getBoundingBox(), Rect(5, 5, 30, 40));
    // The opacity comes from the colour's alpha of 4.
    EXPECT_EQ(colour->getOpacity(), 4);
}

TEST(NodeOrder, ChildrenDrawByZThenArrivalWithNegativeBeforeParent) {
    HeadlessHarness harness;
    RefPtr<Node> parent = Node::create();
    std::vector<RefPtr<Node>> kids;
    // The kids get z values 1, −1, 0, 1 and −2. Negative z values are drawn before the parent in
    // ascending order (kids 4 and 1). Then come z 0 (kid 2) and z 1 in order of arrival (kids 0
    // and 3).
    for (int z : {1, -1, 0, 1, -2}) {
        RefPtr<Node> kid = Node::create();
        parent->addChild(kid.get(), z);
        kids.push_back(kid);
    }
    std::vector<Node*> order;
    parent->collectDrawOrder(order);
    const std::vector<Node*> expected{kids[4].get(), kids[1].get(), parent.get(),
                                      kids[2].get(), kids[0].get(), kids[3].get()};
    EXPECT_EQ(order, expected);

    // A node given a new z-order goes after the others of that order.
    kids[0]->setLocalZOrder(0);
    // Moving kids[0] away to z 0 and back to z 1 makes it the newest arrival at z 1, so it now
    // follows kids[3].
    kids[0]->setLocalZOrder(1);
    order.clear();
    parent->collectDrawOrder(order);
    EXPECT_EQ(order.back(), kids[0].get());
}

TEST(NodeAppearance, OpacityAndColourCascadeOnlyWhenEnabled) {
    HeadlessHarness harness;
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    RefPtr<Node> grandchild = Node::create();
    parent->addChild(child.get());
    child->addChild(grandchild.get());
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setOpacity(128);

    // Without cascading, the child shows only its own opacity and its default white colour.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // The parent's 128 times the child's 128, divided by 255, is 64.25, which gives 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    // The child does not cascade, so its own child is unaffected.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    child->setCascadeOpacityEnabled(true);
    // Once the child cascades, the grandchild's 255 is scaled by the child's displayed 64, again
    // giving 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
}

TEST(NodeTree, RemovalLeavesTheRunningSceneAndNamesAndTagsFindChildren) {
    HeadlessHarness harness;
    Scene* scene = harness.runScene();
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    // z is 0 and tag is 7. The child only starts running when its parent joins the running scene.
    parent->addChild(child.get(), 0, 7);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent.get());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(parent->getChildByTag(7), child.get());
    EXPECT_EQ(child->getScene(), scene);

    child->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getScene(), nullptr);
    // A node with a parent cannot be added elsewhere.
    RefPtr<Node> other = Node::create();
    other->addChild(child.get());
    // child already has a parent, so this call leaves child under other.
    parent->addChild(child.get());
    EXPECT_EQ(child->getParent(), other.get());
}

}  // namespace
