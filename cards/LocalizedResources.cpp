#include "cards/LocalizedResources.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/platform/FileUtils.h"

namespace {
constexpr const char* listFile = "file.csv";
constexpr const char* japaneseFolder = "res/";
constexpr const char* englishFolder = "res_en/";
}  // namespace

LocalizedResources* LocalizedResources::getInstance() {
    static LocalizedResources instance;
    return &instance;
}

LocalizedResources::LocalizedResources() {
    setLanguage(languageFromEnvironment());
    reloadListedPaths();
}

int LocalizedResources::languageFromEnvironment() {
    // The platform decides what the user's language is, for the whole program.
    return engine::Application::getCurrentLanguage() == engine::LanguageType::JAPANESE ? japanese : 0;
}

void LocalizedResources::setLanguage(int languageCode) {
    language = languageCode == japanese ? japanese : 0;
}

void LocalizedResources::reloadListedPaths() {
    listedPaths = parseListedPaths(engine::FileUtils::getInstance()->getStringFromFile(listFile));
}

std::vector<std::string> LocalizedResources::parseListedPaths(const std::string& text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            entries.push_back(text.substr(start));
            break;
        }
        entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::string LocalizedResources::translate(std::string path) const {
    if (language == japanese || path.find(japaneseFolder) == std::string::npos) {
        return path;
    }
    if (std::find(listedPaths.begin(), listedPaths.end(), path) != listedPaths.end()) {
        // Listed paths begin with the Japanese folder; only a path that does is
        // rewritten, so no other prefix is ever cut away.
        if (path.rfind(japaneseFolder, 0) == 0) {
            return englishFolder + path.substr(4);
        }
    }
    return path;
}

std::string LocalizedResources::pick(const std::string& japaneseText, const std::string& englishText) const {
    return language == japanese ? japaneseText : englishText;
}
