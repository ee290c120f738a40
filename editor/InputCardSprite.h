#pragma once

#include <string>

#include "cards/CardCatalogue.h"
#include "editor/CardSprite.h"
#include "engine/render/LabelAtlas.h"

// A card that carries a typed number: shown as typed on the front (large and
// small digits) and converted into the target's unit on the back, mirrored so
// that it reads correctly on the turned picture.
class InputCardSprite : public CardSprite {
  public:
    static constexpr const char* kBigDigits = "res/r_input_num_jam_l.png";
    static constexpr const char* kSmallDigits = "res/r_input_num_jam_s.png";

    // nullptr when the front picture cannot be loaded.
    static InputCardSprite* create(const std::string& frontImage, const std::string& backImage,
                                   const InputLayout& layout, float multiplier);
    bool init(const std::string& frontImage, const std::string& backImage, const InputLayout& layout,
              float multiplier);

    // Also re-reads the digit strip, layout and multiplier of the current
    // target for this card, and recomputes the back number.
    void setBackImage(const std::string& path) override;
    void setValue(const std::string& text) override;
    void onFlipped() override;

    // The back number for a typed text: multiplier times its leading decimal
    // number, rounded half away from zero, in at most six significant digits;
    // empty for an empty text.
    static std::string backNumberText(const std::string& text, float multiplier);

    float getMultiplier() const { return multiplier_; }
    const InputLayout& getLayout() const { return layout_; }
    // nullptr while the layout has fewer than three boxes.
    engine::LabelAtlas* getBigLabel() const { return bigLabel_.get(); }
    engine::LabelAtlas* getSmallLabel() const { return smallLabel_.get(); }
    engine::LabelAtlas* getBackLabel() const { return backLabel_.get(); }

  protected:
    ~InputCardSprite() override = default;

  private:
    static constexpr std::size_t kLayoutBoxes = 3;

    void createLabels();
    void placeLabel(engine::LabelAtlas* label, const engine::Rect& box);
    void fitLabels();

    float multiplier_ = 1.0f;
    InputLayout layout_;
    engine::RefPtr<engine::LabelAtlas> bigLabel_;
    engine::RefPtr<engine::LabelAtlas> smallLabel_;
    engine::RefPtr<engine::LabelAtlas> backLabel_;
};
