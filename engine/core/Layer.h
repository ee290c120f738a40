#pragma once

#include "engine/core/Node.h"

namespace engine {

// A node for a screen or a part of one: fills the visible size by default and
// is positioned by its lower-left corner (it ignores its anchor point for
// positioning unless told otherwise).
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

  protected:
    ~Layer() override = default;
};

}  // namespace engine
