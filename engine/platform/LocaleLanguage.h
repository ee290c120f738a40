#pragma once

#include <string>
#include <string_view>

#include "engine/platform/LanguageType.h"

namespace engine {

// Reads the user's language from the locale, the one place the program
// decides it. The language of messages is the C library's: LC_ALL, else
// LC_MESSAGES, else LANG; unset, "C" and "POSIX" mean English, and so does
// any language not in LanguageType.
class LocaleLanguage {
  public:
    // "ja_JP.UTF-8" and "ja" give JAPANESE; "en_GB.UTF-8" ENGLISH.
    static LanguageType fromLocaleName(std::string_view locale);
    // The locale name the environment gives for messages ("" when none).
    static std::string messagesLocale();
    static LanguageType current();
    // Two-letter code of a language ("ja", "en").
    static const char* codeOf(LanguageType language);
};

}  // namespace engine
