#include "engine/actions/RepeatForever.h"

namespace engine {

bool RepeatForever::init(ActionInterval* action) {
    inner_ = action;
    return action != nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    RefPtr<Action> keep(this);
    inner_->step(dt);
    // At most a few rounds per frame, so an action of no duration cannot spin.
    for (int round = 0; round < 64 && target_ && inner_->isDone(); ++round) {
        const double overflow = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (overflow <= kActionTimeEpsilon) {
            break;
        }
        inner_->step(static_cast<float>(overflow));
    }
}

}  // namespace engine
