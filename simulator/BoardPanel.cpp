#include "simulator/BoardPanel.h"

#include <algorithm>

#include "cards/LocalizedResources.h"
#include "simulator/VirtualBoard.h"

using engine::Vec2;

namespace {

// Where things sit on the panel, in points from its lower left corner; the
// pictures drawn by the art generator leave room for them there.
const Vec2 kBoardCentre{165, 450};
const Vec2 kLed{65, 450};
const Vec2 kFirstLamp{135, 415};
constexpr float kLampStep = 30;
const Vec2 kScreenTopLeft{37, 371};
// One servo per output the motor cards drive with PWM: 3 on the left, 4 on the right.
const Vec2 kServos[] = {{30, 125}, {84, 125}};
const Vec2 kSpeaker{55, 45};
const Vec2 kTrackOrigin{115, 10};
const Vec2 kClose{303, 532};
constexpr int kServoPins[] = {3, 4};

}  // namespace

BoardPanel* BoardPanel::create() {
    return engine::createObject<BoardPanel>();
}

bool BoardPanel::init() {
    if (!Layer::init()) {
        return false;
    }
    setContentSize(engine::Size(kWidth, kHeight));
    auto* localized = LocalizedResources::getInstance();
    auto* back = engine::Sprite::create(localized->translate("res/r_vboard_panel.png"));
    auto* board = engine::Sprite::create("res/r_vboard.png");
    led = engine::Sprite::create("res/r_vboard_led.png");
    speaker = engine::Sprite::create("res/r_vboard_speaker.png");
    car = engine::Sprite::create("res/r_vboard_car.png");
    closeButton = engine::Sprite::create("res/r_vboard_close.png");
    if (!back || !board || !led || !speaker || !car || !closeButton) {
        return false;
    }
    back->setPosition(kWidth / 2, kHeight / 2);
    addChild(back);
    board->setPosition(kBoardCentre);
    addChild(board);
    led->setPosition(kLed);
    led->setVisible(false);
    addChild(led);
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        lamps[i] = engine::Sprite::create("res/r_vboard_lamp_off.png");
        if (!lamps[i]) {
            return false;
        }
        lamps[i]->setPosition(kFirstLamp + Vec2(kLampStep * static_cast<float>(i), 0));
        addChild(lamps[i]);
    }
    for (std::size_t row = 0; row < screenRows.size(); ++row) {
        auto* label = engine::Label::createWithTTF("", kFont, kCharSize);
        if (!label) {
            return false;
        }
        label->setTextColor(engine::Color4B(235, 240, 245, 255));
        label->setAnchorPoint(Vec2(0, 1));
        label->setPosition(kScreenTopLeft - Vec2(0, kCharSize * static_cast<float>(row)));
        addChild(label);
        screenRows[row] = label;
    }
    for (std::size_t i = 0; i < horns.size(); ++i) {
        auto* servo = engine::Sprite::create("res/r_vboard_servo.png");
        horns[i] = engine::Sprite::create("res/r_vboard_horn.png");
        if (!servo || !horns[i]) {
            return false;
        }
        servo->setPosition(kServos[i]);
        addChild(servo);
        horns[i]->setPosition(kServos[i]);
        addChild(horns[i]);
    }
    speaker->setPosition(kSpeaker);
    addChild(speaker);
    floor = engine::Sprite::create("res/r_vboard_track.png");
    if (!floor) {
        return false;
    }
    floor->setPosition(kTrackOrigin + Vec2(kTrackWidth / 2, kTrackHeight / 2));
    addChild(floor);
    track = engine::ClippingRectangleNode::create(engine::Size(kTrackWidth, kTrackHeight));
    track->setPosition(kTrackOrigin);
    addChild(track);
    car->setPosition(kTrackWidth / 2, kTrackHeight / 2);
    track->addChild(car);
    closeButton->setPosition(kClose);
    addChild(closeButton);
    return true;
}

float BoardPanel::hornAngle(int widthMicros) {
    if (widthMicros <= 0) {
        return 0;
    }
    return std::clamp((static_cast<float>(widthMicros) - 1450.0f) / 850.0f * 90.0f, -90.0f, 90.0f);
}

void BoardPanel::setShowsCar(bool shows) {
    track->setVisible(shows);
    floor->setVisible(shows);
}

void BoardPanel::show(const VirtualBoard& board, const CarModel& carModel, bool beeping) {
    led->setVisible(board.led());
    const int outputs = board.outputs();
    if (outputs != shownLamps_) {
        for (std::size_t i = 0; i < lamps.size(); ++i) {
            lamps[i]->setTexture((outputs >> i) & 1 ? "res/r_vboard_lamp_on.png"
                                                    : "res/r_vboard_lamp_off.png");
        }
        shownLamps_ = outputs;
    }
    for (std::size_t i = 0; i < horns.size(); ++i) {
        horns[i]->setRotation(hornAngle(board.pwm(kServoPins[i])));
    }
    if (beeping != shownBeep_) {
        speaker->setTexture(beeping ? "res/r_vboard_speaker_on.png" : "res/r_vboard_speaker.png");
        shownBeep_ = beeping;
    }
    car->setPosition(kTrackWidth / 2 + static_cast<float>(carModel.x()),
                     kTrackHeight / 2 + static_cast<float>(carModel.y()));
    car->setRotation(-static_cast<float>(carModel.heading()));  // the engine turns clockwise
    showScreen(board.screen());
}

void BoardPanel::showScreen(const BoardScreen& screen) {
    if (screen.revision() == shownRevision_) {
        return;
    }
    for (std::size_t row = 0; row < screenRows.size(); ++row) {
        const std::string& text = screen.row(static_cast<int>(row));
        if (screenRows[row]->getString() != text) {
            screenRows[row]->setString(text);
        }
    }
    shownRevision_ = screen.revision();
}
