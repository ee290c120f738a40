#include "link/PortChooser.h"

#include "cards/LocalizedResources.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/LayerColor.h"
#include "link/FennickCardSerialManager.h"
#include "widgets/PressListener.h"

using engine::Color4B;
using engine::Vec2;

namespace {

const Color4B dimColour(127, 127, 127, 127);
const Color4B dividerColour(217, 224, 225, 127);
const Color4B rowColour(255, 255, 255, 196);
const Color4B frameColour(105, 208, 238, 255);
const Color4B rowTextColour(30, 30, 30, 255);

std::string describe(const std::string& mark, const FennickCardSerialData& port) {
    return mark + port.portName + " [ " + port.portDescription + " ]";
}

// stopAllActions can pass over one of several actions, so ask until none is
// left.
void stopEveryAction(engine::Node* node) {
    while (node->getNumberOfRunningActions() > 0) {
        node->stopAllActions();
    }
}

engine::LayerColor* bar(engine::Node* parent, const Color4B& colour, float x, float y, float width,
                        float height) {
    auto* layer = engine::LayerColor::create(colour, width, height);
    layer->setPosition(x, y);
    parent->addChild(layer);
    return layer;
}

}  // namespace

PortChooser::PortChooser(engine::Node* host, engine::Node* portInput, engine::Label* portLabel,
                         engine::Node* portSpinner, std::function<void(int32_t)> onPortPicked)
    : host_(host),
      portInput_(portInput),
      portLabel_(portLabel),
      portSpinner_(portSpinner),
      onPortPicked_(std::move(onPortPicked)),
      self_(std::make_shared<PortChooser*>(this)) {}

PortChooser::~PortChooser() {
    // The listeners call back here; the list goes with them.
    removeListeners();
    if (portChooser) {
        portChooser->removeFromParent();
    }
}

std::string PortChooser::notFoundText() {
    return LocalizedResources::getInstance()->pick("ボードが みつかりません ...", "Not Found ...");
}

std::string PortChooser::searchingText() {
    return LocalizedResources::getInstance()->pick("ボードを さがしています ...", "Search ...");
}

std::string PortChooser::labelText(const engine::Vector<FennickCardSerialData*>& ports,
                                   int32_t selectedIndex) {
    if (selectedIndex < 0 || static_cast<std::size_t>(selectedIndex) >= ports.size()) {
        return notFoundText();
    }
    const FennickCardSerialData& chosen = *ports.at(static_cast<std::size_t>(selectedIndex));
    const std::string mark = chosen.connected ? LocalizedResources::getInstance()->pick("● ", "* ") : "  ";
    return describe(mark, chosen);
}

std::string PortChooser::rowText(const FennickCardSerialData& port) {
    return describe(port.connected ? "● " : "  ", port);
}

void PortChooser::refreshPortLabel() {
    stopEveryAction(portSpinner_);
    const FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    portLabel_->setString(labelText(manager->ports, manager->selectedIndex));
}

Vec2 PortChooser::inHost(const engine::Node* node) const {
    const engine::Node* parent = node->getParent();
    return host_->convertToNodeSpace(parent ? parent->convertToWorldSpace(node->getPosition())
                                            : node->getPosition());
}

void PortChooser::openPortChooser() {
    const FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    if (manager->ports.empty() || portChooser) {
        return;
    }
    const Vec2 field = inHost(portInput_);
    const float width = portInput_->getContentSize().width;
    const float height = portInput_->getContentSize().height;
    const float left = field.x - width * 0.5f;
    const float base = field.y + height * 0.5f;

    auto* list = engine::Layer::create();
    list->setCascadeOpacityEnabled(true);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    bar(list, dimColour, 0, 0, visible.width, visible.height);

    float y = base + listGap;
    for (std::size_t i = 0; i < manager->ports.size(); ++i) {
        if (i > 0) {
            bar(list, dividerColour, left, y, width, dividerHeight);
            y += dividerHeight;
        }
        bar(list, rowColour, left, y, width, height);
        portRowListeners_.pushBack(addRow(list, static_cast<int32_t>(i), *manager->ports.at(i), y, height));
        y += height;
    }

    bar(list, frameColour, left - listGap, base, width + 2 * listGap, listGap);
    bar(list, frameColour, left - listGap, y, width + 2 * listGap, listGap);
    const float frameHeight = y - (base + listGap) + 2 * listGap;
    bar(list, frameColour, left - listGap, base, listGap, frameHeight);
    bar(list, frameColour, field.x + width * 0.5f, base, listGap, frameHeight);

    host_->addChild(list);
    portChooser = list;
    list->setOpacity(0);
    list->runAction(engine::FadeIn::create(fadeSeconds));

    // Everything beside the rows: a tap there closes without a change.
    listListener_ = engine::EventListenerTouchOneByOne::create();
    listListener_->setSwallowTouches(true);
    listListener_->onTouchBegan = [list](engine::Touch* touch, engine::Event*) {
        return PressListener::containsTouch(list, touch);
    };
    listListener_->onTouchEnded = [this, list](engine::Touch* touch, engine::Event*) {
        if (PressListener::containsTouch(list, touch)) {
            closePortChooser();
        }
    };
    host_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listListener_.get(), list);
}

engine::EventListenerTouchOneByOne* PortChooser::addRow(engine::Layer* list, int32_t index,
                                                        const FennickCardSerialData& port, float y,
                                                        float rowHeight) {
    const engine::Size dimensions = portLabel_->getDimensions();
    auto* label =
        engine::Label::createWithSystemFont(rowText(port), rowFont, rowFontSize, dimensions,
                                            engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
    label->setTextColor(rowTextColour);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setTag(index);
    label->setPosition(inHost(portLabel_).x, y + rowHeight * 0.5f);
    list->addChild(label);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, label](engine::Touch* touch, engine::Event*) {
        if (!portChooser || closing_ || !PressListener::containsTouch(label, touch)) {
            return false;
        }
        label->setOpacity(pressedOpacity);
        return true;
    };
    listener->onTouchEnded = [this, label](engine::Touch* touch, engine::Event*) {
        label->setOpacity(255);
        if (closing_ || !PressListener::containsTouch(label, touch)) {
            return;
        }
        const int32_t picked = label->getTag();
        FennickCardSerialManager::getInstance()->choosePort(picked);
        closePortChooser();
        auto pick = onPortPicked_;
        if (pick) {
            pick(picked);
        }
    };
    listener->onTouchCancelled = [label](engine::Touch*, engine::Event*) { label->setOpacity(255); };
    host_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, label);
    return listener;
}

void PortChooser::closePortChooser() {
    if (!portChooser) {
        return;
    }
    closing_ = true;
    std::weak_ptr<PortChooser*> self = self_;
    host_->runAction(engine::CallFunc::create([self] {
        const auto alive = self.lock();
        if (!alive) {
            return;
        }
        PortChooser& chooser = **alive;
        if (chooser.portChooser) {
            chooser.removeListeners();
            chooser.portChooser->runAction(engine::Sequence::create(engine::FadeOut::create(fadeSeconds),
                                                                    engine::RemoveSelf::create(true)));
        }
        chooser.portChooser = nullptr;
        chooser.closing_ = false;
    }));
}

void PortChooser::removeListeners() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (listListener_) {
        dispatcher->removeEventListener(listListener_.get());
        listListener_ = nullptr;
    }
    for (engine::EventListenerTouchOneByOne* listener : portRowListeners_) {
        dispatcher->removeEventListener(listener);
    }
    portRowListeners_.clear();
}
