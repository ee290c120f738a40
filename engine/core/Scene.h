#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of what the director shows; fills the visible size, its position
// is its lower-left corner.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

  protected:
    ~Scene() override = default;
};

}  // namespace engine
