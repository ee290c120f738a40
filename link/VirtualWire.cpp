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
}

std::size_t VirtualWire::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}
