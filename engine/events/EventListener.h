#pragma once

#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Receives events of one kind from the dispatcher. Registered with a node
// (scene-graph priority: the node drawn last hears first) or with a fixed
// priority.
class EventListener : public Ref {
  public:
    enum class Type { touchOneByOne, mouse, custom };

    Type getType() const { return type_; }
    // For custom listeners, the event name.
    const std::string& getListenerId() const { return listenerId_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Registered and not yet removed.
    bool isRegistered() const { return registered_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

    virtual EventListener* clone() const = 0;
    // Has the handlers it needs to be registered.
    virtual bool checkAvailable() const { return true; }

  protected:
    EventListener(Type type, std::string listenerId) : type_(type), listenerId_(std::move(listenerId)) {}
    ~EventListener() override = default;
    void setListenerId(std::string listenerId) { listenerId_ = std::move(listenerId); }

  private:
    friend class EventDispatcher;

    Type type_;
    std::string listenerId_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

}  // namespace engine
