#pragma once

#include <functional>
#include <vector>

#include "engine/events/EventListener.h"

namespace engine {

class Event;
class Touch;

// Hears one touch at a time. A touch whose began returns true is claimed: the
// listener then hears its moves, end or cancel. Swallowing may change while
// a touch is claimed.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    // Copies the handlers and swallowing, not the claimed touches.
    EventListenerTouchOneByOne* clone() const override;
    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    bool hasClaimed(const Touch* touch) const;

    EventListenerTouchOneByOne() : EventListener(Type::touchOneByOne, "__touch_one_by_one") {}

  private:
    friend class EventDispatcher;

    bool swallowTouches_ = false;
    std::vector<Touch*> claimedTouches_;
};

}  // namespace engine
