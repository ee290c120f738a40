#include "editor/SavedProgramLoader.h"

#include "cards/CardCatalogue.h"
#include "editor/FieldModel.h"

namespace {

const engine::Value& entryValue(const engine::ValueMap& entry, const char* key) {
    static const engine::Value missing;
    auto found = entry.find(key);
    return found == entry.end() ? missing : found->second;
}

// "tab" and "index" are written as integers. Anything else would be read as
// card 0 of set 0, a card the child never laid, so such an entry is skipped.
bool isNumber(const engine::Value& value) {
    return value.getType() == engine::Value::Type::integer || value.getType() == engine::Value::Type::real;
}

bool isCatalogueCard(int cardIndex, int cardSet) {
    return cardSet >= 0 && static_cast<std::size_t>(cardSet) < CardCatalogue::cardSetCount &&
           cardIndex >= 0 &&
           static_cast<std::size_t>(cardIndex) < CardCatalogue::cardCount(static_cast<std::size_t>(cardSet));
}

}  // namespace

SavedProgramLoader::Result SavedProgramLoader::restore(FieldModel& model,
                                                       const engine::ValueVector& program) {
    Result result;
    for (std::size_t number = 1; number <= program.size(); ++number) {
        const engine::Value& element = program[number - 1];
        const std::string place = "card " + std::to_string(number) + " skipped: ";
        if (element.getType() != engine::Value::Type::map) {
            result.skipped.push_back(place + "not a dictionary");
            continue;
        }
        const engine::ValueMap& entry = element.asValueMap();
        if (entry.count("title") == 1 && entry.count("tab") == 0 && entry.count("index") == 0) {
            continue;  // the program's title, kept with its cards
        }
        const engine::Value& tab = entryValue(entry, "tab");
        const engine::Value& index = entryValue(entry, "index");
        if (!isNumber(tab) || !isNumber(index)) {
            result.skipped.push_back(place + "no numeric \"tab\" and \"index\"");
            continue;
        }
        const int cardSet = tab.asInt();
        const int cardIndex = index.asInt();
        if (!isCatalogueCard(cardIndex, cardSet)) {
            result.skipped.push_back(place + "tab " + std::to_string(cardSet) + " index " +
                                     std::to_string(cardIndex) + " is not in the card catalogue");
            continue;
        }
        // Missing or unreadable places, z-orders and values read as 0 and "":
        // the card is kept where the child can still find and move it.
        engine::Vec2 position(static_cast<float>(entryValue(entry, "x").asInt()),
                              static_cast<float>(entryValue(entry, "y").asInt()));
        if (model.restoreCard(cardIndex, cardSet, position, entryValue(entry, "zorder").asInt(),
                              entryValue(entry, "value").asString())) {
            ++result.restored;
        } else {
            result.skipped.push_back(place + "tab " + std::to_string(cardSet) + " index " +
                                     std::to_string(cardIndex) + " has no picture");
        }
    }
    model.unstick();
    return result;
}
