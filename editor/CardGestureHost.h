#pragma once

class FieldModel;
class FieldScrollView;
class InputCardSprite;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// What the card gestures reach of the editor screen, and no more: the layer
// that carries the tray card's ghost and runs their timers, the field with its
// view, the trash, the save after a drop, and the number entry a tap opens.
class CardGestureHost {
  public:
    // The screen's layer: the ghost is its child, the gestures' delays and
    // edge scrolling run on it, and its height is the screen's top edge.
    virtual engine::Node* gestureLayer() = 0;
    virtual FieldModel& model() = 0;
    virtual FieldScrollView* getFieldView() const = 0;
    // Shown while cards are carried; a card dropped near it goes away.
    virtual engine::Sprite* getTrashIcon() const = 0;
    virtual void saveField() = 0;
    virtual void openNumberInput(InputCardSprite* card) = 0;

  protected:
    ~CardGestureHost() = default;
};
