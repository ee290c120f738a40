/*
 * Declares the parallel action. create gathers its variadic arguments into a list, and the two
 * append overloads drop null pointers and nullptr literals; init then takes that list. finished_
 * holds one entry per child, reset at start, and stop skips children that have already ended.
 */
#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    template <class... Actions>
    static Spawn* create(Actions... actions) {
        std::vector<Action*> list;
        (append(list, actions), ...);
        return createObject<Spawn>(list);
    }
    bool init(const std::vector<Action*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

  private:
    static void append(std::vector<Action*>& list, Action* action) {
        if (action) {
            list.push_back(action);
        }
    }
    static void append(std::vector<Action*>&, std::nullptr_t) {}

    std::vector<RefPtr<Action>> actions_;
    std::vector<bool> finished_;
};

}  // namespace engine
