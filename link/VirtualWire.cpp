#include "link/VirtualWire.h"

#include <iterator>

void VirtualWire::push(Item item) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        if (items_.size() >= kMaxPending) {
            items_.pop_front();
            ++dropped_;
        }
        if (items_.empty()) {
            wake = onArrival_;
        }
        items_.push_back(item);
    }
    if (wake) {
        wake();
    }
}

void VirtualWire::setOnArrival(std::function<void()> onArrival, const void* owner) {
    std::lock_guard lock(mutex_);
    onArrival_ = std::move(onArrival);
    owner_ = owner;
}

void VirtualWire::detach(const void* owner) {
    std::lock_guard lock(mutex_);
    if (owner_ == owner) {
        onArrival_ = nullptr;
        owner_ = nullptr;
        answering_ = false;
    }
}

std::vector<VirtualWire::Item> VirtualWire::takeAll() {
    std::lock_guard lock(mutex_);
    std::vector<Item> taken(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
    items_.clear();
    return taken;
}

void VirtualWire::clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
    replies_.clear();
}

void VirtualWire::setAnswering(bool answering) {
    std::lock_guard lock(mutex_);
    answering_ = answering;
}

bool VirtualWire::answering() const {
    std::lock_guard lock(mutex_);
    return answering_;
}

void VirtualWire::pushReply(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    // Like a board's output nobody reads: past the bound it is dropped.
    if (replies_.size() + bytes.size() <= kMaxPending) {
        replies_ += bytes;
    }
}

std::string VirtualWire::takeReplies() {
    std::lock_guard lock(mutex_);
    std::string taken;
    taken.swap(replies_);
    return taken;
}

std::size_t VirtualWire::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}
