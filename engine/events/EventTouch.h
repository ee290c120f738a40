#pragma once

#include <vector>

#include "engine/events/Event.h"

namespace engine {

class Touch;

// The touches that began, moved, ended or were cancelled together.
class EventTouch : public Event {
  public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::touch), code_(code), touches_(std::move(touches)) {}
    EventCode getEventCode() const { return code_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

  private:
    EventCode code_;
    std::vector<Touch*> touches_;
};

}  // namespace engine
