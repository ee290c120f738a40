/*
 * Shows an orange sign reading "can't save" on the editor while saving fails, and calls the given
 * retry callable on a timer. showOutcome drives it. A failure shows the sign and starts the timer,
 * but only if the sign was hidden; a success hides the sign and stops the timer. told_ limits the
 * teacher's alert to one per run of failures.
 */
#include "editor/SaveProblemSign.h"

#include "cards/LocalizedResources.h"
#include "editor/EditorLayout.h"
#include "engine/actions/FadeIn.h"
#include "engine/core/Color3B.h"
#include "engine/core/DesignSize.h"
#include "engine/render/Label.h"

namespace {
// A timer, not an action: while it waits the frame loop sleeps.
constexpr const char* retryKey = "SaveProblemSign.retry";
constexpr float signWidth = 260;
constexpr float signHeight = 44;
// Above the field and its cards, below the transfer panels and dialogs.
constexpr int signZOrder = 50;
constexpr int alertZOrder = 1000;
}  // namespace

SaveProblemSign::SaveProblemSign(engine::Node* editor, std::function<void()> retry)
    : editor_(editor), retry_(std::move(retry)) {
    // Orange with white writing, at the top of the field, where a child looks.
    sign_ = engine::LayerColor::create(engine::Color4B(240, 120, 40, 235), signWidth, signHeight);
    sign_->setPosition(engine::Vec2(EditorLayout::trayWidth + 20, engine::designHeight - signHeight - 20));
    auto* text = label_ = engine::Label::createWithSystemFont(
        LocalizedResources::getInstance()->pick("ほぞんできません", "Can't save"), "Helvetica", 24,
        engine::Size(signWidth, signHeight), engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    text->setColor(engine::Color3B::WHITE);
    text->setPosition(engine::Vec2(signWidth / 2, signHeight / 2));
    sign_->addChild(text);
    sign_->setVisible(false);
    editor_->addChild(sign_.get(), signZOrder);
}

SaveProblemSign::~SaveProblemSign() {
    // The timer's callback holds this, so it is unscheduled before the object goes.
    sign_->unscheduleAllCallbacks();
    sign_->stopAllActions();
    sign_->removeFromParent();
}

bool SaveProblemSign::isShown() const {
    return sign_->isVisible();
}

AlertView* SaveProblemSign::teacherAlert() const {
    // An alert that has left its parent, by whatever path, counts as gone.
    return alert_ && alert_->getParent() ? alert_.get() : nullptr;
}

void SaveProblemSign::showOutcome(bool failed, const std::string& teacherMessage) {
    if (!failed) {
        sign_->unschedule(retryKey);
        sign_->setVisible(false);
        told_ = false;  // a later failure is news again
        return;
    }
    // Further failures while the sign is up leave the running timer as it is instead of restarting
    // it.
    if (!sign_->isVisible()) {
        sign_->setVisible(true);
        sign_->schedule([this](float) { retry_(); }, retrySeconds, retryKey);
    }
    if (!told_) {
        told_ = true;
        openTeacherAlert(teacherMessage);
    }
}

void SaveProblemSign::openTeacherAlert(const std::string& message) {
    // Only one alert is shown at a time; a new message that arrives while one is open is dropped.
    if (teacherAlert()) {
        return;
    }
    alert_ = AlertView::create(message);
    // Both buttons close the view and drop the reference, so the next run of failures can open a
    // new alert.
    auto close = [this](AlertView* view) {
        view->close();
        alert_ = nullptr;
    };
    alert_->okCallback = close;
    alert_->cancelCallback = close;
    editor_->addChild(alert_.get(), alertZOrder);
    alert_->setOpacity(0);
    alert_->runAction(engine::FadeIn::create(0.05f));
}
