#pragma once

#include <string>

#include "engine/core/Color4B.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextAlignment.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A line or block of text. Font size is in points. With dimensions, the text
// wraps at their width and is aligned within them (and cut at their height);
// without, the label is as big as its text. Anchor at the centre.
class Label : public Node {
  public:
    // fontName is a family name resolved through the installed fonts.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // fontFile is a font file path resolved like every resource.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    bool init(const std::string& text, const std::string& font, bool systemFont, float fontSize,
              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // The glyphs' own colour; the node colour (setColor) tints on top of it.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    void setSystemFontSize(float size);
    // The text as drawn; none for empty text.
    Texture2D* getTexture() const { return texture_.get(); }
    float getSystemFontSize() const { return fontSize_; }
    // The font file the text is drawn with (for a system font, what it
    // resolved to); empty when no font could be found.
    const std::string& getFontFile() const { return face_.file; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  protected:
    ~Label() override = default;

  private:
    void updateTexture();

    std::string text_;
    std::string fontName_;
    bool systemFont_ = true;
    FontLibrary::Face face_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_ = Color4B::WHITE;
    RefPtr<Texture2D> texture_;
};

}  // namespace engine
