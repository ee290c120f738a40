#pragma once

#include <array>

#include "engine/core/Layer.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "simulator/BoardScreen.h"
#include "simulator/CarModel.h"

class VirtualBoard;

// The board on screen, drawn for children: the board with its LED and six
// output lamps, its 32 x 24 text screen in the board font, two servos whose horns
// turns with the pulse width, a speaker that shows the beep, and the track of
// the motor car. It only shows what it is given; VirtualBoard runs the board.
class BoardPanel : public engine::Layer {
  public:
    static constexpr float kWidth = 330;
    static constexpr float kHeight = 560;
    static constexpr float kTrackWidth = 206;
    static constexpr float kTrackHeight = 155;
    static constexpr const char* kFont = "fonts/IchigoJam-1.2.ttf";
    static constexpr float kCharSize = 8;

    static BoardPanel* create();
    bool init() override;

    // Shows the board's state.
    void show(const VirtualBoard& board, const CarModel& car, bool beeping);
    void setShowsCar(bool shows);
    // The horn's angle in degrees, clockwise, for a pulse width in
    // microseconds: 1450 (the middle card) points up, 600 and 2300 a quarter
    // turn either way; no pulse leaves it up.
    static float hornAngle(int widthMicros);

    engine::Sprite* led = nullptr;
    std::array<engine::Sprite*, 6> lamps{};
    std::array<engine::Label*, BoardScreen::kRows> screenRows{};
    // The horns of the servos on outputs 3 and 4.
    std::array<engine::Sprite*, 2> horns{};
    engine::Sprite* speaker = nullptr;
    engine::Sprite* floor = nullptr;
    engine::ClippingRectangleNode* track = nullptr;
    engine::Sprite* car = nullptr;
    engine::Sprite* closeButton = nullptr;

  private:
    void showScreen(const BoardScreen& screen);

    unsigned long shownRevision_ = ~0UL;
    int shownLamps_ = -1;
    bool shownBeep_ = false;
};
