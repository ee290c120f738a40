#pragma once

#include <cstdint>
#include <string>

#include "editor/CardConnector.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/Sprite.h"

// The picture of one card: program cards on the field and in the tray, the
// row slots and row number tiles, the play button. A card with a back picture
// shows a flick mark in its bottom-right corner; tapping it turns the card
// over with a half-turn about its vertical axis.
class CardSprite : public engine::Node {
  public:
    static constexpr float kHalfTurnSeconds = 0.2f;
    static constexpr uint8_t kFlickPressedOpacity = 192;
    // The mark shows on every card that turns (the tray's cards do not):
    // the card pictures themselves carry none.
    static constexpr uint8_t kFlickRestingOpacity = 255;

    // nullptr when the front picture cannot be loaded: a card is never shown
    // without its picture.
    static CardSprite* create(const std::string& frontImage, const std::string& backImage = "");
    virtual bool init(const std::string& frontImage, const std::string& backImage);

    virtual void setBackImage(const std::string& path);
    virtual void setValue(const std::string& text);
    // Called when the picture is swapped, the card edge-on.
    virtual void onFlipped();

    // Tint and fade reach the picture (and what it holds), not the flick mark.
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    void setColor(const engine::Color3B& color) override;
    const engine::Color3B& getColor() const override;

    // Turns the card over; ignored while a turn runs or without a back.
    void flip();

    const std::string& getValue() const { return value_; }
    engine::Sprite* getImage() const { return image_.get(); }
    // nullptr for a card without a back.
    engine::Sprite* getFlickMark() const { return flickMark_.get(); }
    bool isShowingBack() const { return showingBack_; }
    bool isFlipping() const { return flipping_; }
    const std::string& getFrontImage() const { return frontImage_; }
    const std::string& getBackImage() const { return backImage_; }
    bool isAttached() const { return connector.partner != nullptr; }

    // Model fields, read and written by the field and the editor.
    int cardIndex = 0;
    int cardSet = 0;
    CardConnector connector;
    CardSprite* up = nullptr;    // the card in the row above when this one last attached
    CardSprite* down = nullptr;  // the card in the row below when this one last attached
    // A tray card's clone of the tray listener, kept to switch its swallowing.
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener;

  protected:
    ~CardSprite() override = default;

    std::string value_;

  private:
    void addFlickMark();
    void showPicture(const std::string& path);

    engine::RefPtr<engine::Sprite> image_;
    engine::RefPtr<engine::Sprite> flickMark_;
    bool showingBack_ = false;
    bool flipping_ = false;
    std::string frontImage_;
    std::string backImage_;
};
