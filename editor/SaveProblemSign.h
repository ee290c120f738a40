#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "widgets/AlertView.h"

// What the editor shows while its program does not reach the disk: a small
// sign for the child ("ほぞんできません" / "Can't save") and, once per spell of
// failures, a message for the teacher saying why and where. While the sign
// shows, the save is tried again every retrySeconds on the frame clock (and
// at every change, by the editor); the sign goes with the first save that
// works. The work stays in the editor meanwhile.
class SaveProblemSign {
  public:
    static constexpr float retrySeconds = 5;

    SaveProblemSign(engine::Node* editor, std::function<void()> retry);
    ~SaveProblemSign();

    // After a save or a load: failed with the teacher's message, or fine.
    void showOutcome(bool failed, const std::string& teacherMessage);

    bool isShown() const;
    const std::string& text() const { return label_->getString(); }
    // The teacher's message while it is open, else null.
    AlertView* teacherAlert() const;

  private:
    void openTeacherAlert(const std::string& message);

    engine::Node* editor_;
    std::function<void()> retry_;
    engine::RefPtr<engine::LayerColor> sign_;
    engine::Label* label_ = nullptr;
    engine::RefPtr<AlertView> alert_;
    bool told_ = false;
};
