#include "engine/actions/CallFuncN.h"

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

void CallFuncN::update(float) {
    RefPtr<Action> keep(this);
    RefPtr<Node> node(target_);
    if (function_ && node) {
        const std::function<void(Node*)> function = function_;
        function(node.get());
    }
}

}  // namespace engine
