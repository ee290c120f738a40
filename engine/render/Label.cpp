/*
 * Renders a label's string through SDL_ttf into a texture at the main renderer's pixels per point
 * and draws it scaled into the content size. Every setter stores its value and calls
 * updateTexture, which requests a redraw and rebuilds the texture from scratch. A system font is
 * looked up again on each rebuild from the family name and the text, while a TTF path is resolved
 * once in init. draw rebuilds first when the main renderer's density no longer matches the one the
 * texture was made at.
 */
#include "engine/render/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return createObject<Label>(text, fontName, true, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createObject<Label>(text, fontFile, false, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& font, bool systemFont, float fontSize,
                 const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontName_ = font;
    systemFont_ = systemFont;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // An unfound font file only warns; init still returns true with an empty face file.
    if (!systemFont) {
        face_.file = FileUtils::getInstance()->fullPathForFilename(font);
        if (face_.file.empty()) {
            std::fprintf(stderr, "warning: font file not found: %s\n", font.c_str());
        }
    }
    updateTexture();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text again skips the rebuild.
    if (text != text_) {
        text_ = text;
        updateTexture();
    }
}

void Label::setDimensions(float width, float height) {
    // Unlike setString, this always rebuilds, even for unchanged dimensions.
    dimensions_ = Size(width, height);
    updateTexture();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    // Only the horizontal alignment changes; the vertical one is kept.
    setHorizontalAlignment(hAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateTexture();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    hAlignment_ = hAlignment;
    updateTexture();
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    vAlignment_ = vAlignment;
    updateTexture();
}

void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
    updateTexture();
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size;
    updateTexture();
}

void Label::updateTexture() {
    Director::requestRedraw();
    // The old texture is cleared first, so every early return below leaves the label with no
    // texture, which draw then skips.
    texture_ = nullptr;
    const float ppp = Director::getInstance()->getRenderer().getPixelsPerPoint();
    Size size = dimensions_;
    FontLibrary& fonts = FontLibrary::getInstance();
    if (systemFont_) {
        face_ = fonts.resolveSystemFont(fontName_, text_);
    }
    // The point size is opened at pixel size: 12 points at 2 pixels per point opens a 24-pixel
    // font.
    TTF_Font* font = fonts.openFont(face_, static_cast<int>(std::lround(fontSize_ * ppp)));
    SurfacePtr text;
    if (font && !text_.empty()) {
        const int align = hAlignment_ == TextHAlignment::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                          : hAlignment_ == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT;
        TTF_SetFontWrappedAlign(font, align);
        // The wrap width is in pixels; a width of zero or less gives 0, which SDL_ttf treats as
        // wrapping only at newlines.
        const auto wrap = static_cast<Uint32>(std::max(0L, std::lround(dimensions_.width * ppp)));
        const SDL_Color color{textColor_.r, textColor_.g, textColor_.b, textColor_.a};
        text.reset(TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), color, wrap));
    }
    // No font, empty text or a failed render leaves the content size at the dimensions as given,
    // possibly zero.
    if (!text) {
        setContentSize(size);
        return;
    }
    // A dimension of zero or less takes the rendered text's size: text 150 by 40 pixels at 2
    // pixels per point gives 75 by 20 points.
    if (size.width <= 0) {
        size.width = static_cast<float>(text->w) / ppp;
    }
    if (size.height <= 0) {
        size.height = static_cast<float>(text->h) / ppp;
    }
    // The box is at least one pixel each way; text larger than it gets a negative spare and is cut
    // by the blit, e.g. text 140 high in a 100-high box centred at y -20 loses 20 pixels at top
    // and bottom.
    const int boxWide = std::max(1, static_cast<int>(std::lround(size.width * ppp)));
    const int boxHigh = std::max(1, static_cast<int>(std::lround(size.height * ppp)));
    SurfacePtr box(SDL_CreateRGBSurfaceWithFormat(0, boxWide, boxHigh, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!box) {
        setContentSize(size);
        return;
    }
    SDL_FillRect(box.get(), nullptr, 0);
    const int spareX = boxWide - text->w;
    const int spareY = boxHigh - text->h;
    SDL_Rect place{hAlignment_ == TextHAlignment::LEFT     ? 0
                   : hAlignment_ == TextHAlignment::CENTER ? spareX / 2
                                                           : spareX,
                   vAlignment_ == TextVAlignment::TOP      ? 0
                   : vAlignment_ == TextVAlignment::CENTER ? spareY / 2
                                                           : spareY,
                   text->w, text->h};
    // Without blending, the blit copies the text's own alpha into the transparent box instead of
    // blending onto it.
    SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(text.get(), nullptr, box.get(), &place);
    // The texture keeps the density it was made at, which draw compares against the renderer.
    texture_ = createObject<Texture2D>(box.get(), ppp);
    setContentSize(size);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    // Only the Director's renderer triggers a rebuild; another renderer just scales the existing
    // texture, and the 1e-3 tolerance ignores float noise.
    if (texture_ && std::fabs(texture_->getPixelsPerPoint() - renderer.getPixelsPerPoint()) > 1e-3f &&
        &renderer == &Director::getInstance()->getRenderer()) {
        updateTexture();  // the window's density changed: the text is set again at the new one
    }
    if (!texture_) {
        return;
    }
    const Size& size = getContentSize();
    const Size textureSize = texture_->getContentSize();
    // The whole texture is stretched into the content size and tinted with the node's displayed
    // colour and opacity.
    renderer.drawTexture(*texture_, Rect(0, 0, textureSize.width, textureSize.height), transform,
                         Rect(0, 0, size.width, size.height), Color4B(displayedColor_, displayedOpacity_));
}

}  // namespace engine
