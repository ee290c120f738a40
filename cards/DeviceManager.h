#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "cards/CardCode.h"
#include "engine/core/Ref.h"

// The editor's two selections, the code target and the card set, and every
// question about cards and targets answered for them. A card index past the
// end of its set gives an empty answer; a card set or target outside its
// table throws std::out_of_range.
class DeviceManager : public engine::Ref {
  public:
    static DeviceManager* getInstance();

    virtual bool init();

    // Written directly by the editor's target switch and tray tabs. Plain
    // integers read by the transfer worker while it runs.
    int32_t currentTarget = 0;
    int32_t currentCardSet = 0;

    std::string getCardImage(uint32_t index) const;
    std::string getCardImage(uint32_t index, uint32_t cardSet) const;
    std::string getCardCodeImage(uint32_t index, uint32_t cardSet) const;
    std::string getSetTabImage(uint32_t cardSet) const;
    std::string getInputNumberImage() const;

    CardCode getCardCode(uint32_t index, uint32_t cardSet) const;
    InputLayout getInputLayout(uint32_t index, uint32_t cardSet) const;

    std::vector<CardCode> getHeaderCodes() const;
    std::vector<CardCode> getFooterCodes() const;
    CardCode getInterruptCode() const;
    CardCode getResetCode() const;
    int getDefaultDelayMs() const;
    std::string getLineTerminator() const;
    bool isNumberedLines() const;
    std::string getStatementSeparator() const;
    std::string getCounterDeclaration() const;

  protected:
    DeviceManager() = default;

  private:
    std::size_t target() const;
    const TargetSettings& settings() const;
    // True when index names a card of cardSet; throws when cardSet does not exist.
    static bool hasCard(uint32_t index, uint32_t cardSet);
};
