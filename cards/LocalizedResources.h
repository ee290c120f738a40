#pragma once

#include <string>
#include <vector>

// Japanese first: redirects the pictures listed in "file.csv" from "res/" to
// "res_en/" and picks the English wording of messages on every system whose
// language is not Japanese.
class LocalizedResources {
  public:
    static constexpr int japanese = 9;

    static LocalizedResources* getInstance();

    std::string translate(std::string path) const;
    std::string pick(const std::string& japaneseText, const std::string& englishText) const;

    // 9 for Japanese, 0 for any other language.
    int language = 0;
    std::vector<std::string> listedPaths;

    // Sets the language as the platform would report it (stored as 9 or 0).
    void setLanguage(int languageCode);
    // Reads "file.csv" again through the resource search paths.
    void reloadListedPaths();
    // Splits file.csv text into entries: lines between line feeds, taken as
    // written; a final line feed adds no entry.
    static std::vector<std::string> parseListedPaths(const std::string& text);
    // The language of the user's preferred locale, as the platform reports it
    // (LC_ALL, LC_MESSAGES, LANG): 9 or 0.
    static int languageFromEnvironment();

  private:
    LocalizedResources();
};
