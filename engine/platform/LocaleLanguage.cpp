#include "engine/platform/LocaleLanguage.h"

#include "engine/platform/Platform.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<const char*, LanguageType>, 23> kCodes{{
    {"en", LanguageType::ENGLISH},
    {"zh", LanguageType::CHINESE},
    {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},
    {"de", LanguageType::GERMAN},
    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},
    {"ru", LanguageType::RUSSIAN},
    {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE},
    {"hu", LanguageType::HUNGARIAN},
    {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},
    {"nb", LanguageType::NORWEGIAN},
    {"nn", LanguageType::NORWEGIAN},
    {"no", LanguageType::NORWEGIAN},
    {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},
    {"uk", LanguageType::UKRAINIAN},
    {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
    {"be", LanguageType::BELARUSIAN},
    // The C library's alias for a Japanese locale.
    {"japanese", LanguageType::JAPANESE},
}};

}  // namespace

LanguageType LocaleLanguage::fromLocaleName(std::string_view locale) {
    // The language is what comes before the territory, codeset or modifier.
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@-"));
    for (const auto& [code, type] : kCodes) {
        if (language == code) {
            return type;
        }
    }
    return LanguageType::ENGLISH;
}

std::string LocaleLanguage::messagesLocale() {
    // The first variable that is set wins, as for the C library's messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return value;
        }
    }
    // Windows says it in its interface language instead.
    return Platform::uiLanguageName();
}

LanguageType LocaleLanguage::current() {
    return fromLocaleName(messagesLocale());
}

const char* LocaleLanguage::codeOf(LanguageType language) {
    for (const auto& [code, type] : kCodes) {
        if (type == language) {
            return code;
        }
    }
    return "en";
}

}  // namespace engine
