/*
 * Builds custom listeners whose listener id is the event name and whose callback runs on invoke; a
 * clone copies both.
 */
#include "engine/events/EventListenerCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    return createObject<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, std::function<void(EventCustom*)> callback) {
    setListenerId(eventName);
    callback_ = std::move(callback);
    return true;
}

EventListenerCustom* EventListenerCustom::clone() const {
    return create(getListenerId(), callback_);
}

void EventListenerCustom::invoke(EventCustom* event) const {
    if (callback_) {
        // Calls a copy, so the callable stays alive for the call even if init replaces this
        // listener's callback meanwhile.
        const auto callback = callback_;
        callback(event);
    }
}

}  // namespace engine
