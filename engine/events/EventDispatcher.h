#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/events/EventListener.h"

namespace engine {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

// Delivers touch, mouse and custom events to listeners, synchronously on the
// main thread. Order: fixed priorities below zero, then listeners of nodes
// from the node drawn last to the node drawn first, then fixed priorities
// above zero. Only listeners of nodes in the running scene hear anything.
// Listeners added during a dispatch hear the next event; listeners removed
// during one hear nothing more.
class EventDispatcher {
  public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (reserved for scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    // Mouse and custom events.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // One-by-one touch listeners: began offers each touch until a swallowing
    // listener claims it; moved, ended and cancelled go to the claimers, and
    // stop at a claimer that swallows at that moment.
    void dispatchTouchEvent(EventTouch* event);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    std::size_t getListenerCount() const { return listeners_.size(); }

  private:
    using Snapshot = std::vector<RefPtr<EventListener>>;

    void addListener(EventListener* listener, Node* node, int priority);
    void unregister(EventListener* listener);
    // Registered listeners of a type (and custom name) in dispatch order.
    Snapshot orderedListeners(EventListener::Type type, const std::string& id);
    void refreshDrawOrder();
    static bool canHear(const EventListener* listener);

    std::vector<RefPtr<EventListener>> listeners_;
    bool enabled_ = true;

    // Cache of the dispatch order, rebuilt when the scene graph, the running
    // scene or the listeners change.
    uint64_t listenersVersion_ = 0;
    uint64_t cachedListenersVersion_ = ~0ull;
    uint64_t cachedGraphVersion_ = ~0ull;
    const Node* cachedScene_ = nullptr;
    std::unordered_map<const Node*, std::size_t> drawIndex_;
    std::map<std::pair<int, std::string>, Snapshot> ordered_;
};

}  // namespace engine
