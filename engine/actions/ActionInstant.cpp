#include "engine/actions/ActionInstant.h"

#include "engine/core/RefPtr.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    RefPtr<Action> keep(this);
    update(1);
}

}  // namespace engine
