/*
 * Runs actions side by side. All of them start together, and each update maps the shared progress
 * to a time. A child is finished once that time reaches its own length, then marked so that it is
 * neither updated nor stopped again.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

bool Spawn::init(const std::vector<Action*>& actions) {
    float longest = 0;
    for (Action* action : actions) {
        actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (i < finished_.size() && !finished_[i]) {
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float progress) {
    RefPtr<Action> keep(this);
    const double time = static_cast<double>(progress) * duration_;
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) {
            continue;
        }
        const double length = actions_[i]->getDuration();
        // For a 2 s Spawn with a 1 s child, progress 0.5 gives time 1, so the child gets 1 and is
        // stopped; a child of zero length ends on the first update.
        const bool ends = progress >= 1 || time + kActionTimeEpsilon >= length;
        actions_[i]->update(ends ? 1.0f : static_cast<float>(time / length));
        if (ends && target_) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

}  // namespace engine
