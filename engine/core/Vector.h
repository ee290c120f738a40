#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// A list of engine objects that holds one reference to each element while it
// is in the list (a child list, a list of cards, a list of ports).
template <class T>
class Vector {
  public:
    using iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> items) {
        for (T item : items) {
            pushBack(item);
        }
    }
    Vector(const Vector& other) : items_(other.items_) { retainAll(); }
    Vector(Vector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            items_.swap(other.items_);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void pushBack(T object) {
        object->retain();
        items_.push_back(object);
    }
    void insert(std::size_t index, T object) {
        object->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), object);
    }
    // Removes the element at index; an index past the end changes nothing.
    void erase(std::size_t index) {
        if (index >= items_.size()) {
            return;
        }
        T object = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    // Removes the first occurrence of object, if any.
    void eraseObject(T object) {
        auto found = std::find(items_.begin(), items_.end(), object);
        if (found != items_.end()) {
            erase(static_cast<std::size_t>(found - items_.begin()));
        }
    }
    void clear() {
        std::vector<T> old;
        old.swap(items_);
        for (T object : old) {
            object->release();
        }
    }
    void swap(Vector& other) noexcept { items_.swap(other.items_); }

    T at(std::size_t index) const { return items_.at(index); }
    T operator[](std::size_t index) const { return items_[index]; }
    T front() const { return items_.front(); }
    T back() const { return items_.back(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool contains(T object) const { return std::find(items_.begin(), items_.end(), object) != items_.end(); }
    // Position of object, or -1 when it is not in the list.
    std::ptrdiff_t getIndex(T object) const {
        auto found = std::find(items_.begin(), items_.end(), object);
        return found == items_.end() ? -1 : found - items_.begin();
    }
    iterator begin() const { return items_.begin(); }
    iterator end() const { return items_.end(); }
    const std::vector<T>& data() const { return items_; }

  private:
    void retainAll() {
        for (T object : items_) {
            object->retain();
        }
    }

    std::vector<T> items_;
};

}  // namespace engine
