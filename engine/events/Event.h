#pragma once

namespace engine {

class Node;

// Something dispatched to listeners. Events live on the dispatcher's caller's
// stack; they are not reference-counted.
class Event {
  public:
    enum class Type { touch, mouse, custom };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // Listeners after the current one are not called.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for fixed-priority ones).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* target) { currentTarget_ = target; }

  private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace engine
