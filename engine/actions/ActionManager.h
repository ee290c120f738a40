#pragma once

#include <functional>

#include <cstddef>
#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

class Action;
class Node;

// Steps every running action by the frame delta. An action holds its node
// alive while it runs; actions of nodes that are not running wait.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void update(float dt);
    // Whether an action of a running node will step next frame.
    bool hasRunningActions() const;

  private:
    struct Entry {
        RefPtr<Node> target;
        RefPtr<Action> action;
        bool removed = false;
    };
    void removeAt(std::size_t index);
    void removeWhere(const std::function<bool(const Entry&)>& matches);
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
