#pragma once

#include <string>

#include "engine/events/Event.h"

namespace engine {

// An application event known by its name, with optional user data.
class EventCustom : public Event {
  public:
    explicit EventCustom(std::string eventName) : Event(Type::custom), eventName_(std::move(eventName)) {}
    const std::string& getEventName() const { return eventName_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

  private:
    std::string eventName_;
    void* userData_ = nullptr;
};

}  // namespace engine
