#pragma once

#include <atomic>
#include <utility>

namespace engine {

// Intrusive reference count shared by every engine object. An object made by a
// static create() starts with one reference that the autorelease pool gives up
// at the end of the frame, so whoever keeps it must hold it (RefPtr, Vector,
// the node tree).
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    // Hands the caller's reference to the autorelease pool, which releases it
    // when the director drains the pool between frames.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_.load(std::memory_order_relaxed); }

  protected:
    Ref() = default;
    virtual ~Ref() = default;

  private:
    std::atomic<unsigned> referenceCount_{1};
};

// The one place that allocates engine objects: construct, run init() with the
// given arguments, and autorelease on success. Returns nullptr when init fails.
template <class T, class... Args>
T* createObject(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
