#pragma once

#include <vector>

namespace engine {

class Ref;

// Objects handed over with Ref::autorelease(), released together when the
// director drains the pool once per frame. Main thread only.
class AutoreleasePool {
  public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every pooled object once. Objects autoreleased while draining go
    // into the next round, so a destructor may autorelease safely.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

  private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

}  // namespace engine
