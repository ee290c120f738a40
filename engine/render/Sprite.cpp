/*
 * Sprite builds a Node that shows a texture, or a rectangle of one, anchored at its centre. Each
 * create function hands its arguments to the matching init overload, and every overload runs the
 * plain init first. Setting a texture or a texture rect also sets the content size. draw passes
 * the texture, the rect and the displayed colour and opacity to the renderer.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

Sprite* Sprite::create() {
    return createObject<Sprite>();
}
Sprite* Sprite::create(const std::string& path) {
    return createObject<Sprite>(path);
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createObject<Sprite>(texture);
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPoints) {
    return createObject<Sprite>(texture, rectInPoints);
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::init(const std::string& path) {
    if (!init()) {
        return false;
    }
    setTexture(path);
    return true;
}

bool Sprite::init(Texture2D* texture) {
    if (!init()) {
        return false;
    }
    setTexture(texture);
    return true;
}

bool Sprite::init(Texture2D* texture, const Rect& rectInPoints) {
    if (!init()) {
        return false;
    }
    // Assigned directly rather than through setTexture, which would reset the rect to the whole
    // picture before the given one is applied.
    texture_ = texture;
    setTextureRect(rectInPoints);
    return true;
}

void Sprite::setTexture(const std::string& path) {
    // The texture cache warns on stderr when the picture is missing.
    setTexture(Director::getInstance()->getTextureCache()->addImage(path));
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    // A null texture gives an empty rect, and so a content size of 0.
    const Size size = texture ? texture->getContentSize() : Size();
    setTextureRect(Rect(0, 0, size.width, size.height));
}

void Sprite::setTextureRect(const Rect& rectInPoints) {
    textureRect_ = rectInPoints;
    setContentSize(rectInPoints.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // A sprite with no texture, such as one whose picture the cache could not load, draws nothing.
    if (!texture_) {
        return;
    }
    const Size& size = getContentSize();
    renderer.drawTexture(*texture_, textureRect_, transform, Rect(0, 0, size.width, size.height),
                         Color4B(displayedColor_, displayedOpacity_));
}

}  // namespace engine
