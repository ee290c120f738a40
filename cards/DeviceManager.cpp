#include "cards/DeviceManager.h"

#include <stdexcept>

#include "cards/LocalizedResources.h"

namespace {

// The singleton lives for the whole process; a subclass only to reach the
// protected constructor.
struct DeviceManagerInstance : DeviceManager {};

std::string localized(const std::string& path) {
    return LocalizedResources::getInstance()->translate(path);
}

}  // namespace

DeviceManager* DeviceManager::getInstance() {
    static DeviceManagerInstance* instance = [] {
        static DeviceManagerInstance storage;
        storage.init();
        return &storage;
    }();
    return instance;
}

bool DeviceManager::init() {
    currentTarget = 0;
    currentCardSet = 0;
    return true;
}

std::size_t DeviceManager::target() const {
    if (currentTarget < 0 || static_cast<std::size_t>(currentTarget) >= CardCatalogue::targetCount) {
        throw std::out_of_range("code target out of range");
    }
    return static_cast<std::size_t>(currentTarget);
}

const TargetSettings& DeviceManager::settings() const {
    return CardCatalogue::targetSettings(target());
}

bool DeviceManager::hasCard(uint32_t index, uint32_t cardSet) {
    return index < CardCatalogue::cardCount(cardSet);
}

std::string DeviceManager::getCardImage(uint32_t index) const {
    if (currentCardSet < 0) {
        throw std::out_of_range("card set out of range");
    }
    return getCardImage(index, static_cast<uint32_t>(currentCardSet));
}

std::string DeviceManager::getCardImage(uint32_t index, uint32_t cardSet) const {
    return hasCard(index, cardSet) ? localized(CardCatalogue::cardImage(cardSet, index)) : std::string();
}

std::string DeviceManager::getCardCodeImage(uint32_t index, uint32_t cardSet) const {
    std::size_t currentTargetIndex = target();
    return hasCard(index, cardSet)
               ? localized(CardCatalogue::cardCodeImage(cardSet, currentTargetIndex, index))
               : std::string();
}

std::string DeviceManager::getSetTabImage(uint32_t cardSet) const {
    const auto& pictures = CardCatalogue::setTabImage(cardSet);
    bool isCurrent = currentCardSet >= 0 && static_cast<uint32_t>(currentCardSet) == cardSet;
    return localized(isCurrent ? pictures.first : pictures.second);
}

std::string DeviceManager::getInputNumberImage() const {
    return CardCatalogue::inputNumberImage(target());
}

CardCode DeviceManager::getCardCode(uint32_t index, uint32_t cardSet) const {
    std::size_t currentTargetIndex = target();
    return hasCard(index, cardSet) ? CardCatalogue::cardCode(cardSet, currentTargetIndex, index) : CardCode();
}

InputLayout DeviceManager::getInputLayout(uint32_t index, uint32_t cardSet) const {
    std::size_t currentTargetIndex = target();
    return hasCard(index, cardSet) ? CardCatalogue::inputLayout(cardSet, currentTargetIndex, index)
                                   : InputLayout();
}

std::vector<CardCode> DeviceManager::getHeaderCodes() const {
    return settings().headerCodes;
}
std::vector<CardCode> DeviceManager::getFooterCodes() const {
    return settings().footerCodes;
}
CardCode DeviceManager::getInterruptCode() const {
    return settings().interruptCode;
}
CardCode DeviceManager::getResetCode() const {
    return settings().resetCode;
}
int DeviceManager::getDefaultDelayMs() const {
    return settings().defaultDelayMs;
}
std::string DeviceManager::getLineTerminator() const {
    return settings().lineTerminator;
}
bool DeviceManager::isNumberedLines() const {
    return settings().numberedLines;
}
std::string DeviceManager::getStatementSeparator() const {
    return settings().statementSeparator;
}
std::string DeviceManager::getCounterDeclaration() const {
    return settings().counterDeclaration;
}
