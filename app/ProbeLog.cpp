/*
 * Writes the probe log. installFromEnvironment makes one ProbeLog for the file FENNICK_PROBE_LOG
 * names and hands it to the window as its observer. The window then calls it when the renderer is
 * made, on each resize, when frames start and for each presented frame. Every fact becomes one
 * text line that is flushed at once. When frames start, it also adds touch and mouse listeners to
 * the event dispatcher, and their lambdas capture this.
 */
#include "app/ProbeLog.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

#include "engine/core/Director.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"
#include "engine/render/GLView.h"
#include "engine/render/Letterbox.h"

namespace {

// Writes one decimal per axis, e.g. (12.34, 5) becomes "12.3 5.0". Sixty-four bytes hold any two
// such floats.
std::string point(engine::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// Gives, e.g., "touch began 0 12.3 5.0": the phase, the touch id, then the location.
std::string touchLine(const char* phase, const engine::Touch* touch) {
    return std::string("touch ") + phase + " " + std::to_string(touch->getId()) + " " +
           point(touch->getLocation());
}

}  // namespace

void ProbeLog::installFromEnvironment() {
    const char* path = std::getenv("FENNICK_PROBE_LOG");
    if (!path || !*path) {
        return;
    }
    auto probe = std::make_shared<ProbeLog>(path);
    // If the file did not open, no observer is set and the ProbeLog is freed when probe leaves
    // scope.
    if (probe->isOpen()) {
        engine::GLView::setWindowObserver(std::move(probe));
    }
}

// Mode "a" appends, so runs given the same path add to one file. A failed open leaves file_ null,
// and the writers check for that.
ProbeLog::ProbeLog(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

ProbeLog::~ProbeLog() {
    if (file_) {
        std::fclose(file_);
    }
}

void ProbeLog::log(const std::string& line) {
    if (!file_) {
        return;
    }
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    // Flushing after every line lets an outside reader see it even if the process ends without
    // closing the file.
    std::fflush(file_);
}

void ProbeLog::framesStarting() {
    if (!file_) {
        return;
    }
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // Returning true keeps this listener receiving the touch's moved, ended and cancelled phases.
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        log(touchLine("began", touch));
        return true;
    };
    touches->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { log(touchLine("moved", touch)); };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { log(touchLine("ended", touch)); };
    touches->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) {
        log(touchLine("cancelled", touch));
    };
    // INT_MIN is the lowest fixed priority value, which the header says is heard before every
    // other listener.
    dispatcher->addEventListenerWithFixedPriority(touches, INT_MIN);

    auto* mouse = engine::EventListenerMouse::create();
    mouse->onMouseDown = [this](engine::EventMouse* event) {
        // The button is logged as its enum value cast to int.
        log("mouse down " + std::to_string(static_cast<int>(event->getMouseButton())) + " " +
            point(event->getLocation()));
    };
    mouse->onMouseScroll = [this](engine::EventMouse* event) {
        log("mouse scroll " + point(event->getLocation()) + " " +
            point({event->getScrollX(), event->getScrollY()}));
    };
    dispatcher->addEventListenerWithFixedPriority(mouse, INT_MIN);
}

void ProbeLog::rendererCreated(const std::string& name, bool vsync) {
    log("renderer " + name + " vsync " + (vsync ? "1" : "0"));
}

void ProbeLog::windowResized(int width, int height, const engine::Letterbox& letterbox) {
    log("resized " + std::to_string(width) + " " + std::to_string(height) + " viewport " +
        std::to_string(letterbox.getViewportLeft()) + " " + std::to_string(letterbox.getViewportTop()) + " " +
        std::to_string(letterbox.getViewportWidth()) + " " + std::to_string(letterbox.getViewportHeight()));
}

void ProbeLog::framePresented(std::uint64_t frame) {
    if (!file_) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds are folded into one count, e.g. 3 s and 250 ns give 3000000250.
    const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    log("presented " + std::to_string(frame) + " " + std::to_string(nanoseconds));
}
