#pragma once

#include "engine/core/Node.h"

namespace engine {

// Shows its children only inside its own content rectangle (in world space,
// as the axis-aligned box around it). Nested clips intersect.
class ClippingRectangleNode : public Node {
  public:
    static ClippingRectangleNode* create(const Size& size);
    bool init(const Size& size);

    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return clippingEnabled_; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  protected:
    ~ClippingRectangleNode() override = default;

  private:
    bool clippingEnabled_ = true;
};

}  // namespace engine
