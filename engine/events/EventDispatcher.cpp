/*
 * Keeps one list of registered listeners, each held by RefPtr and tied either to a node or to a
 * fixed priority. Dispatch order per event type and name is computed from the running scene's draw
 * order and cached until the scene graph, the running scene or the listener list changes. Each
 * dispatch walks its own copy of that order, so handlers may add or remove listeners. canHear
 * rechecks every listener just before it is called. A touch goes only to the listeners that
 * claimed it at BEGAN, and swallowing stops the walk for that touch.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"

namespace engine {

// Scene-graph listeners are stored with priority 0; their rank comes from the node's draw
// position.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        std::fprintf(stderr, "warning: event listener registered without a node; ignored\n");
        return;
    }
    addListener(listener, node, 0);
}

// Negative priorities run before scene-graph listeners and positive ones after.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (priority == 0) {
        std::fprintf(stderr, "warning: fixed priority 0 is reserved; listener ignored\n");
        return;
    }
    addListener(listener, nullptr, priority);
}

// Rejects listeners without their handlers and listeners already registered. Bumping
// listenersVersion_ makes refreshDrawOrder drop the cached orders.
void EventDispatcher::addListener(EventListener* listener, Node* node, int priority) {
    if (!listener || !listener->checkAvailable()) {
        std::fprintf(stderr, "warning: event listener without its handlers; ignored\n");
        return;
    }
    if (listener->registered_) {
        std::fprintf(stderr, "warning: event listener registered twice; use clone()\n");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = priority;
    listeners_.emplace_back(listener);
    ++listenersVersion_;
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    // Custom listeners get fixed priority 1, which places them after every scene-graph listener.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Clearing registered_ makes dispatches already in progress skip this listener through canHear.
// Dropping its claims stops later touch phases from reaching it.
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    listener->node_ = nullptr;
    if (listener->getType() == EventListener::Type::touchOneByOne) {
        static_cast<EventListenerTouchOneByOne*>(listener)->claimedTouches_.clear();
    }
    ++listenersVersion_;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) {
        return;
    }
    // Holds a reference until this call returns, although erasing the entry may drop the list's
    // own reference.
    RefPtr<EventListener> keep(listener);
    unregister(listener);
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& item) { return item.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) {
        return;
    }
    // Matches are collected first and unregistered after erase_if, while removed still keeps them
    // alive.
    Snapshot removed;
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& item) {
        if (item->node_ != target) {
            return false;
        }
        removed.push_back(item);
        return true;
    });
    for (auto& listener : removed) {
        unregister(listener.get());
    }
    if (recursive) {
        for (Node* child : target->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    Snapshot removed;
    std::erase_if(listeners_, [&](const RefPtr<EventListener>& item) {
        // A custom listener matches when its listener id equals the event name.
        if (item->getType() != EventListener::Type::custom || item->getListenerId() != eventName) {
            return false;
        }
        removed.push_back(item);
        return true;
    });
    for (auto& listener : removed) {
        unregister(listener.get());
    }
}

void EventDispatcher::removeAllEventListeners() {
    Snapshot removed;
    // The swap empties listeners_ in one step; the caches are then cleared so nothing old is
    // reused.
    removed.swap(listeners_);
    for (auto& listener : removed) {
        unregister(listener.get());
    }
    ordered_.clear();
    drawIndex_.clear();
}

// Rebuilds only when the graph version, the running scene or the listener version differs from the
// cached ones. drawIndex_ maps each node to its position in collectDrawOrder; ordered_ is cleared
// because every cached order depends on it.
void EventDispatcher::refreshDrawOrder() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (cachedGraphVersion_ == Node::getGraphVersion() && cachedScene_ == scene &&
        cachedListenersVersion_ == listenersVersion_) {
        return;
    }
    cachedGraphVersion_ = Node::getGraphVersion();
    cachedScene_ = scene;
    cachedListenersVersion_ = listenersVersion_;
    drawIndex_.clear();
    ordered_.clear();
    if (scene) {
        std::vector<Node*> order;
        scene->collectDrawOrder(order);
        for (std::size_t i = 0; i < order.size(); ++i) {
            drawIndex_[order[i]] = i;
        }
    }
}

// Cached per type and name; touch and mouse lookups use an empty name.
EventDispatcher::Snapshot EventDispatcher::orderedListeners(EventListener::Type type, const std::string& id) {
    refreshDrawOrder();
    const auto key = std::make_pair(static_cast<int>(type), id);
    if (auto found = ordered_.find(key); found != ordered_.end()) {
        return found->second;
    }
    struct Ranked {
        int band;           // 0: fixed < 0, 1: scene graph, 2: fixed > 0
        long long rank;     // within the band, smaller first
        std::size_t added;  // registration order breaks ties
        EventListener* listener;
    };
    std::vector<Ranked> ranked;
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        EventListener* listener = listeners_[i].get();
        if (listener->getType() != type ||
            (type == EventListener::Type::custom && listener->getListenerId() != id)) {
            continue;
        }
        if (listener->node_) {
            auto found = drawIndex_.find(listener->node_);
            if (found == drawIndex_.end()) {
                // Nodes outside the running scene's draw order get no events.
                continue;  // not in the running scene
            }
            // The draw index is negated so later-drawn (top) nodes come first. Indices 3 and 7
            // give ranks −3 and −7, so the node at 7 is called first.
            ranked.push_back({1, -static_cast<long long>(found->second), i, listener});
        } else {
            // Example: priorities −5, −1, 1 and 10 fall into bands 0, 0, 2, 2 and are called in
            // that order.
            ranked.push_back({listener->fixedPriority_ < 0 ? 0 : 2, listener->fixedPriority_, i, listener});
        }
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& left, const Ranked& right) {
        if (left.band != right.band) {
            return left.band < right.band;
        }
        return left.rank != right.rank ? left.rank < right.rank : left.added < right.added;
    });
    Snapshot result;
    result.reserve(ranked.size());
    for (const Ranked& item : ranked) {
        result.emplace_back(item.listener);
    }
    // Returned by value, so the caller's copy survives later changes to the cache or the list.
    ordered_[key] = result;
    return result;
}

bool EventDispatcher::canHear(const EventListener* listener) {
    if (!listener->registered_ || !listener->isEnabled()) {
        return false;
    }
    // Checked again at call time: an earlier handler may have removed the node.
    return !listener->node_ || listener->node_->isRunning();
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    if (!enabled_) {
        return;
    }
    // The copy keeps every listener alive for this dispatch, even one removed by an earlier
    // handler.
    const Snapshot listeners = orderedListeners(EventListener::Type::touchOneByOne, {});
    const EventTouch::EventCode code = event->getEventCode();
    for (Touch* touch : event->getTouches()) {
        // A handler may release the touch, so it is held while listeners run.
        RefPtr<Touch> keepTouch(touch);
        for (const auto& item : listeners) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(item.get());
            if (!canHear(listener)) {
                continue;
            }
            event->setCurrentTarget(listener->node_);
            bool stop = false;
            if (code == EventTouch::EventCode::BEGAN) {
                // A listener claims a touch by returning true. The claim is recorded only if the
                // handler left the listener registered and it has not already claimed that touch.
                // Only a claiming listener can swallow at BEGAN.
                if (listener->onTouchBegan(touch, event)) {
                    if (listener->registered_ && !listener->hasClaimed(touch)) {
                        listener->claimedTouches_.push_back(touch);
                    }
                    stop = listener->swallowTouches_;
                }
            } else {
                // Moves, ends and cancels reach only listeners that claimed the touch.
                if (!listener->hasClaimed(touch)) {
                    continue;
                }
                if (code == EventTouch::EventCode::MOVED) {
                    if (listener->onTouchMoved) {
                        listener->onTouchMoved(touch, event);
                    }
                } else {
                    // The claim is removed before the handler runs. The handler is copied into
                    // call so that it stays alive even if it changes or releases its listener.
                    std::erase(listener->claimedTouches_, touch);
                    const auto& handler = code == EventTouch::EventCode::ENDED ? listener->onTouchEnded
                                                                               : listener->onTouchCancelled;
                    if (handler) {
                        const auto call = handler;
                        call(touch, event);
                    }
                }
                // A handler that unregistered its own listener does not stop the walk.
                stop = listener->registered_ && listener->swallowTouches_;
            }
            // The break only ends the walk for this touch; the next touch starts again from the
            // first listener.
            if (stop || event->isStopped()) {
                break;
            }
        }
    }
    event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || !event) {
        return;
    }
    if (event->getType() == Event::Type::touch) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    if (event->getType() == Event::Type::custom) {
        auto* custom = static_cast<EventCustom*>(event);
        const Snapshot listeners = orderedListeners(EventListener::Type::custom, custom->getEventName());
        for (const auto& item : listeners) {
            if (!canHear(item.get())) {
                continue;
            }
            event->setCurrentTarget(item->node_);
            static_cast<EventListenerCustom*>(item.get())->invoke(custom);
            if (event->isStopped()) {
                break;
            }
        }
        event->setCurrentTarget(nullptr);
        return;
    }
    // Every event that is neither touch nor custom is handled as a mouse event.
    auto* mouse = static_cast<EventMouse*>(event);
    const Snapshot listeners = orderedListeners(EventListener::Type::mouse, {});
    for (const auto& item : listeners) {
        if (!canHear(item.get())) {
            continue;
        }
        auto* listener = static_cast<EventListenerMouse*>(item.get());
        // Copied so the handler outlives any change its listener makes during the call.
        std::function<void(EventMouse*)> handler;
        switch (mouse->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN:
                handler = listener->onMouseDown;
                break;
            case EventMouse::MouseEventType::MOUSE_UP:
                handler = listener->onMouseUp;
                break;
            case EventMouse::MouseEventType::MOUSE_MOVE:
                handler = listener->onMouseMove;
                break;
            case EventMouse::MouseEventType::MOUSE_SCROLL:
                handler = listener->onMouseScroll;
                break;
        }
        if (handler) {
            event->setCurrentTarget(listener->node_);
            handler(mouse);
        }
        // stopPropagation is honoured even when this listener had no handler for the event type.
        if (event->isStopped()) {
            break;
        }
    }
    event->setCurrentTarget(nullptr);
}

// The event lives on this stack frame, and the user data is passed through without being owned.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

}  // namespace engine
