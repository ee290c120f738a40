/*
 * Starts the slide from below: the incoming scene is placed one visible height down, moved to the
 * origin over the duration, and then finish is called.
 */
#include "engine/actions/TransitionSlideInB.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"

namespace engine {

void TransitionSlideInB::startTransition() {
    const float height = Director::getInstance()->getVisibleSize().height;
    getInScene()->setPosition(Vec2(0, -height));
    getInScene()->runAction(Sequence::create(MoveTo::create(getDuration(), Vec2::zero()),
                                             CallFunc::create([this] { finish(); })));
}

}  // namespace engine
