/*
 * Fills the node's content rectangle with its displayed colour and opacity; without arguments the
 * fill is transparent black and covers the Director's visible size.
 */
#include "engine/render/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() {
    return createObject<LayerColor>();
}
LayerColor* LayerColor::create(const Color4B& color) {
    return createObject<LayerColor>(color);
}
LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createObject<LayerColor>(color, width, height);
}

bool LayerColor::init() {
    // Opacity 0 here, so a plain create shows nothing until a colour or opacity is set.
    return init(Color4B(0, 0, 0, 0));
}

bool LayerColor::init(const Color4B& color) {
    const Size size = Director::getInstance()->getVisibleSize();
    return init(color, size.width, size.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    // draw uses the displayed colour and opacity, so later setColor or setOpacity calls change the
    // fill.
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size& size = getContentSize();
    renderer.drawSolidRect(transform, Rect(0, 0, size.width, size.height),
                           Color4B(displayedColor_, displayedOpacity_));
}

}  // namespace engine
