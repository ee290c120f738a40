/*
 * Owning pointer over Ref-counted objects: each constructor that takes a pointer retains it, moves
 * hand the reference over without touching the count, and the destructor releases. Wrapping a
 * fresh create() result therefore adds a second reference that outlives the pool's release at
 * frame end.
 */
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Owning pointer to a reference-counted engine object: holds one reference for
// as long as it points at the object.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) { retainObject(); }
    RefPtr(const RefPtr& other) : object_(other.object_) { retainObject(); }
    // The source is left null so its destructor releases nothing.
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : object_(other.get()) {
        retainObject();
    }
    ~RefPtr() { releaseObject(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            releaseObject();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    // Returning on an equal pointer keeps self-assignment from releasing; the new object is
    // retained before the old one is released, so an old object that alone holds the new one
    // cannot destroy it first.
    void reset(T* object = nullptr) {
        if (object == object_) {
            return;
        }
        T* old = object_;
        object_ = object;
        retainObject();
        if (old) {
            old->release();
        }
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }
    bool operator==(const T* other) const { return object_ == other; }

  private:
    void retainObject() {
        if (object_) {
            object_->retain();
        }
    }
    void releaseObject() {
        if (object_) {
            object_->release();
        }
    }

    T* object_ = nullptr;
};

}  // namespace engine
