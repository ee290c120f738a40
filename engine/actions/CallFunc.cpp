#include "engine/actions/CallFunc.h"

#include "engine/core/RefPtr.h"

namespace engine {

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float) {
    // The function may stop (and so release) this action while it runs.
    RefPtr<Action> keep(this);
    if (function_) {
        const std::function<void()> function = function_;
        function();
    }
}

}  // namespace engine
