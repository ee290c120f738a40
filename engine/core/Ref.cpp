/*
 * Atomic reference counting: retain and release adjust the count, the release that takes it from
 * one to zero deletes the object, and autorelease queues one deferred release.
 */
#include "engine/core/Ref.h"

#include <cassert>

#include "engine/core/AutoreleasePool.h"

namespace engine {

void Ref::retain() {
    assert(getReferenceCount() > 0);
    referenceCount_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    assert(getReferenceCount() > 0);
    if (referenceCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace engine
