#include "engine/actions/RemoveSelf.h"

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    RefPtr<Action> keep(this);
    if (RefPtr<Node> node = target_) {
        node->removeFromParentAndCleanup(cleanup_);
    }
}

}  // namespace engine
