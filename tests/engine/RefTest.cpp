/*
 * Tests the engine's reference counting. An object made through createObject starts with one
 * reference, held by the autorelease pool. RefPtr and Vector each add their own reference and drop
 * it again, and draining the pool drops the pool's reference. Tracked counts its live instances,
 * so every step shows exactly when an object is destroyed. The fixture drains the pool and zeroes
 * the count before each test, and drains again after it, so leftovers never carry between tests.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vector.h"

namespace {

// Counts live objects so each test can see exactly when one is destroyed.
class Tracked : public engine::Ref {
  public:
    // One counter is shared by every Tracked and reset in SetUp. Being inline static, it needs no
    // definition outside the class.
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    // A negative start value makes init return false. createObject then yields null and destroys
    // the object, as the failed-init test checks.
    bool init(int startValue = 0) {
        value = startValue;
        return startValue >= 0;
    }
    static Tracked* create(int startValue = 0) { return engine::createObject<Tracked>(startValue); }
    int value = 0;
};

class RefTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::AutoreleasePool::getInstance().drain();
        Tracked::alive = 0;
    }
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

TEST_F(RefTest, CreatedObjectLivesUntilThePoolIsDrainedUnlessHeld) {
    Tracked* loose = Tracked::create(1);
    engine::RefPtr<Tracked> held = Tracked::create(2);
    EXPECT_EQ(Tracked::alive, 2);
    // Only the pool holds loose, so its count is one. held carries the pool's reference plus the
    // RefPtr's, which makes two.
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    EXPECT_EQ(held->getReferenceCount(), 2u);

    // Draining destroys loose, so it must not be touched afterwards, and leaves held at one.
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(RefTest, FailedInitDestroysTheObjectAndReturnsNull) {
    EXPECT_EQ(Tracked::create(-1), nullptr);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(engine::AutoreleasePool::getInstance().size(), 0u);
}

TEST_F(RefTest, RefPtrCopiesMovesAndSelfAssignmentKeepCountsRight) {
    engine::RefPtr<Tracked> first = Tracked::create();
    // After this drain the RefPtr is the sole owner, so the counts below start from one.
    engine::AutoreleasePool::getInstance().drain();
    {
        engine::RefPtr<Tracked> copy = first;
        EXPECT_EQ(first->getReferenceCount(), 2u);
        // The move hands the reference over without changing the count and leaves copy empty.
        engine::RefPtr<Tracked> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(first->getReferenceCount(), 2u);
        moved = moved;  // self-assignment must not release
        EXPECT_EQ(first->getReferenceCount(), 2u);
        moved = first.get();  // same object again
        EXPECT_EQ(first->getReferenceCount(), 2u);
    }
    // Leaving the block released moved, bringing the count back to one.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first = nullptr;
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(RefTest, VectorRetainsItsElementsAndReleasesOnRemoval) {
    engine::Vector<Tracked*> list;
    Tracked* a = Tracked::create(1);
    Tracked* b = Tracked::create(2);
    Tracked* c = Tracked::create(3);
    list.pushBack(a);
    list.pushBack(c);
    list.insert(1, b);
    // After the drain only the Vector's references keep the three objects alive.
    engine::AutoreleasePool::getInstance().drain();
    ASSERT_EQ(Tracked::alive, 3);
    EXPECT_EQ(list.at(1)->value, 2);
    // insert(1, b) placed b between a and c, so c sits at index 2.
    EXPECT_EQ(list.getIndex(c), 2);

    list.eraseObject(b);
    EXPECT_EQ(Tracked::alive, 2);
    list.erase(7);  // past the end: nothing happens
    EXPECT_EQ(list.size(), 2u);

    engine::Vector<Tracked*> copy = list;
    list.clear();
    EXPECT_EQ(Tracked::alive, 2);
    // b was destroyed by eraseObject. Its pointer is only compared here, never dereferenced, and
    // an absent element gives -1.
    EXPECT_EQ(copy.getIndex(b), -1);
    copy.clear();
    EXPECT_EQ(Tracked::alive, 0);
}

}  // namespace
