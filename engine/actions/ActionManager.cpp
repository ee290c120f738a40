#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        return;
    }
    for (const Entry& entry : entries_) {
        if (!entry.removed && entry.action.get() == action) {
            return;
        }
    }
    entries_.push_back(Entry{target, action, false});
    action->startWithTarget(target);
}

void ActionManager::removeAt(std::size_t index) {
    Entry& entry = entries_[index];
    if (entry.removed) {
        return;
    }
    entry.removed = true;
    RefPtr<Action> action = entry.action;
    action->stop();
    if (!updating_) {
        compact();
    }
}

void ActionManager::compact() {
    auto firstDead = std::stable_partition(entries_.begin(), entries_.end(),
                                           [](const Entry& entry) { return !entry.removed; });
    // Released only once the list is consistent again: releasing may destroy a
    // node whose destructor touches the action manager.
    std::vector<Entry> dead(std::make_move_iterator(firstDead), std::make_move_iterator(entries_.end()));
    entries_.erase(firstDead, entries_.end());
}

void ActionManager::removeAction(Action* action) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action.get() == action && !entries_[i].removed) {
            removeAt(i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    removeWhere([target](const Entry& entry) { return entry.target.get() == target; });
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (!entry.removed && entry.target.get() == target && entry.action->getTag() == tag) {
            removeAt(i);
            return;
        }
    }
}

void ActionManager::removeAllActions() {
    removeWhere([](const Entry&) { return true; });
}

void ActionManager::removeWhere(const std::function<bool(const Entry&)>& matches) {
    // Every match is marked first and the list compacted once at the end:
    // compacting after each removal would shift the entries still to visit,
    // and a stopping action may start or stop others.
    std::vector<RefPtr<Action>> stopping;
    for (Entry& entry : entries_) {
        if (!entry.removed && matches(entry)) {
            entry.removed = true;
            stopping.push_back(entry.action);
        }
    }
    for (const RefPtr<Action>& action : stopping) {
        action->stop();
    }
    if (!updating_) {
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : entries_) {
        if (!entry.removed && entry.target.get() == target && entry.action->getTag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return !entry.removed && entry.target.get() == target;
    }));
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& entry) { return !entry.removed && entry.target->isRunning(); });
}

void ActionManager::update(float dt) {
    const bool outer = !updating_;
    updating_ = true;
    // Actions added during this update start stepping next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || !entries_[i].target->isRunning()) {
            continue;
        }
        // Copies: the step may add entries (reallocating) or remove this one.
        RefPtr<Action> action = entries_[i].action;
        RefPtr<Node> target = entries_[i].target;
        action->step(dt);
        if (!entries_[i].removed && action->isDone()) {
            removeAt(i);
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

}  // namespace engine
