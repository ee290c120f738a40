#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Its actions one after the other; an action of no duration (CallFunc) acts
// the moment the one before it ends. A frame's leftover time carries over.
class Sequence : public ActionInterval {
  public:
    // Sequence::create(a, b, c) or with a trailing nullptr; nulls are skipped.
    template <class... Actions>
    static Sequence* create(Actions... actions) {
        std::vector<Action*> list;
        (append(list, actions), ...);
        return createObject<Sequence>(list);
    }
    static Sequence* createWithList(const std::vector<Action*>& actions) {
        return createObject<Sequence>(actions);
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
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine
