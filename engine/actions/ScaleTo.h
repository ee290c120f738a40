/*
 * Declares the scale action. The one-factor create passes the same factor for both axes, and the
 * factors read at start are kept so that updates interpolate from them.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales the node to the given factors.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale) {
        return createObject<ScaleTo>(duration, scale, scale);
    }
    static ScaleTo* create(float duration, float scaleX, float scaleY) {
        return createObject<ScaleTo>(duration, scaleX, scaleY);
    }
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

  private:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

}  // namespace engine
