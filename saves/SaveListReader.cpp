#include "saves/SaveListReader.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <unordered_set>

#include "engine/core/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "saves/SaveDataManager.h"

namespace {

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Enough for the first screens of tiles at any title length.
constexpr std::size_t headBytes = 64 * 1024;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* directory = ::opendir(folder.c_str())) {
        while (dirent* item = ::readdir(directory)) {
            names.emplace_back(item->d_name);
        }
        ::closedir(directory);
    }
    return names;
}

void removeLeftoverTemporaries(const std::string& folder, const std::vector<std::string>& names) {
    // Only this copy writes here (it holds the lock), and nothing has been
    // written since it started, so any temporary file is what a killed write left.
    for (const auto& name : names) {
        if (FileUtils::isTemporaryName(name)) {
            struct stat info {};
            if (::lstat((folder + name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
                ::unlink((folder + name).c_str());
            }
        }
    }
}

std::size_t skipSpace(const std::string& text, std::size_t at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    return at;
}

bool startsAt(const std::string& text, std::size_t at, const char* tag) {
    return text.compare(at, std::char_traits<char>::length(tag), tag) == 0;
}

// Where the dictionary opened just before `at` ends, or npos when the text
// ends first or holds anything a tag count could misread (comments, CDATA).
std::size_t endOfDictionary(const std::string& text, std::size_t at) {
    int depth = 1;
    while (depth > 0) {
        at = text.find('<', at);
        if (at == std::string::npos || startsAt(text, at, "<!")) {
            return std::string::npos;
        }
        if (startsAt(text, at, "<dict>")) {
            ++depth;
        } else if (startsAt(text, at, "</dict>")) {
            --depth;
        }
        ++at;
    }
    return text.find('>', at) + 1;
}

}  // namespace

std::string SaveListReader::programPath(int32_t number) {
    return std::string(SaveDataManager::folderName) + "/" + std::to_string(number) + ".plist";
}

std::string SaveListReader::imagePath(int32_t number) {
    return std::string(SaveDataManager::folderName) + "/img" + std::to_string(number) + ".png";
}

std::optional<int32_t> SaveListReader::numberOfProgramFile(const std::string& name) {
    const std::string suffix = ".plist";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    std::string digits = name.substr(0, name.size() - suffix.size());
    if (digits.empty() || digits.size() > 10 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long long number = std::stoll(digits);
    if (number < 1 || number > SaveDataManager::maxIdentifier) {
        return std::nullopt;
    }
    return static_cast<int32_t>(number);
}

bool SaveListReader::isTitleEntry(const Value& element) {
    if (element.getType() != Value::Type::map) {
        return false;
    }
    const ValueMap& entry = element.asValueMap();
    return entry.count(titleKey) == 1 && entry.count("tab") == 0 && entry.count("index") == 0;
}

void SaveListReader::keepAside(const std::string& fullPath) {
    std::string aside = fullPath + SaveDataManager::brokenSuffix;
    for (int attempt = 2; FileUtils::getInstance()->isFileExist(aside); ++attempt) {
        aside = fullPath + SaveDataManager::brokenSuffix + std::to_string(attempt);
    }
    if (FileUtils::getInstance()->renameFile(fullPath, aside)) {
        std::cerr << "fennickapps: " << fullPath << " could not be read; it was kept as " << aside << "\n";
    }
}

std::optional<SaveListReader::Entry> SaveListReader::entryFrom(const ValueMap& map, bool quiet) {
    auto text = [&](const char* key) {
        auto found = map.find(key);
        return found == map.end() ? std::string() : found->second.asString();
    };
    auto found = map.find("identifer");
    int64_t number = found == map.end() ? 0 : found->second.asInt64();
    std::string path = text("path");
    std::string picture = text("imagepath");

    if (number < 1 || number > SaveDataManager::maxIdentifier) {
        // A damaged number: the program file's own name still tells it.
        auto fromPath =
            SaveDataManager::isInsideSaveFolder(path)
                ? numberOfProgramFile(path.substr(std::string(SaveDataManager::folderName).size() + 1))
                : std::nullopt;
        if (!fromPath) {
            if (!quiet) {
                std::cerr << "fennickapps: skipped a list entry with the number " << number << "\n";
            }
            return std::nullopt;
        }
        number = *fromPath;
    }
    Entry entry;
    entry.identifier = static_cast<int32_t>(number);
    entry.title = SaveDataManager::boundedTitle(text("title"));
    entry.modify = SaveDataManager::boundedTitle(text("modify"));
    entry.path = SaveDataManager::isInsideSaveFolder(path) ? path : programPath(entry.identifier);
    entry.imagepath = SaveDataManager::isInsideSaveFolder(picture) ? picture : imagePath(entry.identifier);
    return entry;
}

std::vector<SaveListReader::Entry> SaveListReader::entriesOf(const ValueVector& datas, bool quiet,
                                                             std::size_t limit) {
    std::vector<Entry> entries;
    std::unordered_set<std::string> seenPaths;
    for (const Value& element : datas) {
        if (entries.size() >= limit) {
            break;
        }
        if (element.getType() != Value::Type::map) {
            if (!quiet) {
                std::cerr << "fennickapps: skipped a list entry that is not a dictionary\n";
            }
            continue;
        }
        auto entry = entryFrom(element.asValueMap(), quiet);
        if (!entry) {
            continue;
        }
        if (!seenPaths.insert(entry->path).second) {
            if (!quiet) {
                std::cerr << "fennickapps: skipped a second list entry for " << entry->path << "\n";
            }
            continue;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

std::vector<SaveListReader::Entry> SaveListReader::readHead(const std::string& listPath, std::size_t count) {
    std::string head(headBytes, '\0');
    {
        std::ifstream file(listPath, std::ios::binary);
        if (!file) {
            return {};
        }
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(file.gcount()));
    }
    // The entries that lie whole in the head are cut out and closed as a list
    // of their own, which the same parser then reads as it reads the whole.
    const char* datasKey = "<key>datas</key>";
    std::size_t at = head.find(datasKey);
    if (at == std::string::npos) {
        return {};
    }
    at = skipSpace(head, at + std::char_traits<char>::length(datasKey));
    if (!startsAt(head, at, "<array>")) {
        return {};
    }
    std::size_t cut = at + std::char_traits<char>::length("<array>");
    for (std::size_t entries = 0; entries < count; ++entries) {
        const std::size_t next = skipSpace(head, cut);
        if (startsAt(head, next, "<dict/>")) {
            cut = next + std::char_traits<char>::length("<dict/>");
            continue;
        }
        if (!startsAt(head, next, "<dict>")) {
            break;  // the list's end, or an entry no tag count can cut out
        }
        const std::size_t end = endOfDictionary(head, next + std::char_traits<char>::length("<dict>"));
        if (end == std::string::npos || end == 0) {
            break;
        }
        cut = end;
    }
    head.resize(cut);
    auto list = engine::PropertyList::parseMap(head + "</array></dict></plist>");
    if (!list) {
        return {};
    }
    auto datas = list->find("datas");
    if (datas == list->end() || datas->second.getType() != Value::Type::vector) {
        return {};
    }
    return entriesOf(datas->second.asValueVector(), true, count);
}

SaveListReader::Entry SaveListReader::entryFromProgramFile(const std::string& writableFolder, int32_t number,
                                                           const std::function<std::time_t()>& clock) {
    const std::string full = writableFolder + programPath(number);
    Entry entry;
    entry.identifier = number;
    entry.path = programPath(number);
    entry.imagepath = imagePath(number);
    struct stat info {};
    std::time_t written = ::stat(full.c_str(), &info) == 0 ? info.st_mtime : clock();
    entry.modify = SaveDataManager::timeStamp(written);
    entry.title = entry.modify;
    if (auto text = FileUtils::getInstance()->readFile(full)) {
        if (auto program = engine::PropertyList::parseVector(*text)) {
            for (const Value& element : *program) {
                if (isTitleEntry(element)) {
                    entry.title = SaveDataManager::boundedTitle(element.asValueMap().at(titleKey).asString());
                }
            }
        }
    }
    return entry;
}

SaveListReader::Folder SaveListReader::readFolder(const std::string& writableFolder, bool lockedOut,
                                                  const std::function<std::time_t()>& clock) {
    auto* files = FileUtils::getInstance();
    const std::string saves = writableFolder + SaveDataManager::folderName + "/";
    const std::string listPath = writableFolder + SaveDataManager::listFileName;
    // Read once: with thousands of programs every pass over the folder counts.
    const std::vector<std::string> names = filesIn(saves);
    if (!lockedOut) {
        removeLeftoverTemporaries(saves, names);
    }

    Folder folder;
    std::optional<ValueMap> list;
    if (files->isFileExist(listPath)) {
        auto text = files->readFile(listPath);
        list = text ? engine::PropertyList::parseMap(*text) : std::nullopt;
        if (!list && !lockedOut) {
            keepAside(listPath);
        }
    }
    if (list) {
        int64_t storedLastId = (*list)["lastid"].asInt64();
        folder.lastid =
            static_cast<int32_t>(std::clamp<int64_t>(storedLastId, 0, SaveDataManager::maxIdentifier));
        folder.entries = entriesOf((*list)["datas"].asValueVector(), false, SIZE_MAX);
        list.reset();  // the parsed list goes before the program files are read
    } else {
        // No list, or one that cannot be read: start from the program files
        // that are there, so no program disappears from the list.
        folder.listNeedsWriting = true;
    }

    // A program file the list does not name is a program whose list write
    // failed or was cut short (or was undone by another copy's list): it is
    // listed again at the end, in number order.
    std::unordered_set<std::string> listed;
    for (const Entry& entry : folder.entries) {
        listed.insert(entry.path);
        folder.lastid = std::max(folder.lastid, entry.identifier);
    }
    std::vector<int32_t> numbers;
    int32_t highest = 0;
    for (const auto& name : names) {
        auto number = numberOfProgramFile(name);
        if (!number) {
            continue;
        }
        highest = std::max(highest, *number);
        // Plain files only: a folder or a link at a program's name is no program.
        struct stat info {};
        if (!listed.contains(programPath(*number)) && ::lstat((saves + name).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            numbers.push_back(*number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (int32_t number : numbers) {
        std::cerr << "fennickapps: listed " << programPath(number) << ", which the list had lost\n";
        folder.entries.push_back(entryFromProgramFile(writableFolder, number, clock));
        folder.lastid = std::max(folder.lastid, number);
        folder.listNeedsWriting = true;
    }
    // A number whose file is on disk is taken, listed or not.
    folder.lastid = std::max(folder.lastid, highest);
    return folder;
}
