#include "engine/actions/ActionTween.h"

#include "engine/actions/ActionTweenDelegate.h"
#include "engine/core/Node.h"

namespace engine {

bool ActionTween::init(float duration, const std::string& key, float from, float to) {
    key_ = key;
    from_ = from;
    to_ = to;
    return initWithDuration(duration);
}

void ActionTween::update(float progress) {
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(target_)) {
        delegate->updateTweenAction(from_ + (to_ - from_) * progress, key_);
    }
}

}  // namespace engine
