#include "link/VirtualWire.h"

#include <iterator>

void VirtualWire::push(Item item) {
    std::lock_guard lock(mutex_);
    if (items_.size() >= kMaxPending) {
        items_.pop_front();
        ++dropped_;
    }
    items_.push_back(item);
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
