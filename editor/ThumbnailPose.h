#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/render/Texture2D.h"

class CardSprite;
class FieldModel;
class FieldScrollView;
namespace engine {
class Node;
}

// While it lives, the field is posed for its picture on the program list:
// scrolled to the top at full size, every card front up (also one turned or
// turning), and no problem marks. Its end puts everything back as it was, so
// the child sees nothing of it.
class ThumbnailPose {
  public:
    ThumbnailPose(FieldModel& model, FieldScrollView* view);
    ~ThumbnailPose();
    ThumbnailPose(const ThumbnailPose&) = delete;
    ThumbnailPose& operator=(const ThumbnailPose&) = delete;

  private:
    struct TurnedCard {
        engine::RefPtr<CardSprite> card;
        engine::RefPtr<engine::Texture2D> picture;
        engine::Vec3 rotation;
    };

    engine::Node* container_;
    engine::Vec2 position_;
    float scaleX_;
    float scaleY_;
    std::vector<TurnedCard> turned_;
    std::vector<engine::RefPtr<engine::Node>> hiddenMarks_;
};
