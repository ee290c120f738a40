#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vector.h"
#include "engine/events/EventListenerTouchOneByOne.h"

// The code-target chooser over the right panel: one option per target above
// the target button, the current target plain and the other highlighted.
// Choosing one switches the target and slides it onto the button; any tap
// closes the chooser, and closing re-applies the target once it has faded.
class TargetChooser {
  public:
    static constexpr float optionRise = 100;
    static constexpr float optionSpacing = 20;
    static constexpr float fadeSeconds = 0.1f;
    static constexpr float slideSeconds = 0.1f;
    static constexpr uint8_t pressedOpacity = 128;

    // host: the editor layer; targetButton: the right panel's target button
    // (not owned); applyTarget: the editor's applyTarget.
    TargetChooser(engine::Node* host, engine::Node* targetButton, std::function<void()> applyTarget);
    ~TargetChooser();
    TargetChooser(const TargetChooser&) = delete;
    TargetChooser& operator=(const TargetChooser&) = delete;

    // Does nothing while the chooser is open.
    void openTargetPopup();
    // On the host's next action step: fades out, applies the target, removes.
    void closeTargetPopup();

    engine::Layer* targetPopup = nullptr;

  private:
    engine::Node* addOption(engine::Layer* popup, int32_t target, const engine::Vec2& position);
    void removeListeners();
    engine::Vec2 buttonInHost() const;

    engine::Node* host_;
    engine::Node* targetButton_;
    std::function<void()> applyTarget_;
    engine::Vector<engine::EventListenerTouchOneByOne*> optionListeners_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> popupListener_;
    // Set between closeTargetPopup and the step that closes: no second choice.
    bool closing_ = false;
    // Lets a close still queued on the host see that this chooser is gone.
    std::shared_ptr<TargetChooser*> self_;
};
