/*
 * Declares the listener that hears custom events of one name, kept as its listener id.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/events/EventListener.h"

namespace engine {

class EventCustom;

// Hears custom events of one name.
class EventListenerCustom : public EventListener {
  public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);
    bool init(const std::string& eventName, std::function<void(EventCustom*)> callback);

    EventListenerCustom* clone() const override;
    // An empty callback reports false, meaning the listener lacks the handler it needs to be
    // registered.
    bool checkAvailable() const override { return static_cast<bool>(callback_); }
    void invoke(EventCustom* event) const;

    // The id starts empty; create or init sets it to the event name.
    EventListenerCustom() : EventListener(Type::custom, {}) {}

  private:
    std::function<void(EventCustom*)> callback_;
};

}  // namespace engine
