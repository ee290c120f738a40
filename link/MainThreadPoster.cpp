#include "link/MainThreadPoster.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

MainThreadPoster engineMainThreadPoster() {
    // Looked up once here, so that workers never touch the director themselves.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    return [scheduler](std::function<void()> function) {
        scheduler->performFunctionInCocosThread(std::move(function));
    };
}
