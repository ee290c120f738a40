#include "engine/TransitionSlideInT.h"

#include "engine/CallFunc.h"
#include "engine/Director.h"
#include "engine/MoveTo.h"
#include "engine/Sequence.h"

namespace engine {

void TransitionSlideInT::startTransition() {
    const float height = Director::getInstance()->getVisibleSize().height;
    getInScene()->setPosition(Vec2(0, height));
    getInScene()->runAction(Sequence::create(MoveTo::create(getDuration(), Vec2::zero()),
                                             CallFunc::create([this] { finish(); })));
}

}  // namespace engine
