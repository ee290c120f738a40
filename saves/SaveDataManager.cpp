#include "saves/SaveDataManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <unordered_set>

#include "cards/LocalizedResources.h"
#include "engine/FileUtils.h"
#include "engine/Platform.h"
#include "engine/PropertyList.h"
#include "engine/RefPtr.h"

namespace {

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

std::string programPath(int32_t number) {
    return std::string(SaveDataManager::folderName) + "/" + std::to_string(number) + ".plist";
}

std::string imagePath(int32_t number) {
    return std::string(SaveDataManager::folderName) + "/img" + std::to_string(number) + ".png";
}

// The number of a program file name "N.plist", if it is one.
std::optional<int32_t> numberOfProgramFile(const std::string& name) {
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

// The program file carries its title in a last entry of its own, so that a
// program missing from the list can be listed again under its name. Card
// readers skip it: it has no "tab" and "index".
constexpr const char* titleKey = "title";

bool isTitleEntry(const Value& element) {
    if (element.getType() != Value::Type::map) {
        return false;
    }
    const ValueMap& entry = element.asValueMap();
    return entry.count(titleKey) == 1 && entry.count("tab") == 0 && entry.count("index") == 0;
}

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

}  // namespace

SaveDataManager* SaveDataManager::getInstance() {
    static SaveDataManager* instance = [] {
        static SaveDataManager storage;
        storage.init();
        return &storage;
    }();
    return instance;
}

bool SaveDataManager::init() {
    loadList();
    return true;
}

void SaveDataManager::reload() {
    writer_.finish();
    datas.clear();
    unwritten_.clear();
    unreadable_.clear();
    lastid = 0;
    listPending_ = false;
    failure_.reset();
    loadList();
}

bool SaveDataManager::acquireLock(const std::string& folder) {
    if (lockDescriptor_ >= 0 && lockedFolder_ == folder) {
        return true;
    }
    releaseLock();
    bool heldElsewhere = false;
    int descriptor = engine::Platform::lockFolder(folder, heldElsewhere);
    if (descriptor < 0) {
        return !heldElsewhere;  // with nothing to lock, writes fail and are said
    }
    lockDescriptor_ = descriptor;
    lockedFolder_ = folder;
    return true;
}

void SaveDataManager::releaseLock() {
    if (lockDescriptor_ >= 0) {
        ::close(lockDescriptor_);
    }
    lockDescriptor_ = -1;
    lockedFolder_.clear();
}

bool SaveDataManager::failWith(Failure::Kind kind, int error, const std::string& path) {
    failure_ = Failure{kind, error, path};
    std::cerr << "fennickapps: could not save " << path << ": "
              << (kind == Failure::Kind::locked ? "another copy of the application uses the folder"
                                                : std::strerror(error))
              << "\n";
    return false;
}

std::string SaveDataManager::describeFailure() const {
    auto* text = LocalizedResources::getInstance();
    if (!failure_) {
        return "";
    }
    std::string reason;
    switch (failure_->kind) {
        case Failure::Kind::locked:
            reason =
                text->pick("ほかの FennickApps が このフォルダを つかっています。こちらでは ほぞんしません。",
                           "Another copy of FennickApps is using this folder; this one saves nothing.");
            break;
        case Failure::Kind::unreadable:
            reason = text->pick("プログラムの ファイルを よめません（", "The program file cannot be read (") +
                     std::strerror(failure_->error) +
                     text->pick("）。よみとりせんようで ひらきました。", "). It was opened read-only.");
            break;
        case Failure::Kind::write:
            if (failure_->error == ENOSPC || failure_->error == EDQUOT) {
                reason = text->pick("ディスクが いっぱいです。", "The disk is full.");
            } else if (failure_->error == EROFS || failure_->error == EACCES || failure_->error == EPERM) {
                reason =
                    text->pick("フォルダに かきこめません（よみとりせんよう）。", "The folder is read-only.");
            } else {
                reason = std::strerror(failure_->error);
            }
            break;
    }
    return text->pick("ほぞんできません。", "Can't save. ") + reason + "\n" + failure_->path;
}

std::string SaveDataManager::boundedTitle(const std::string& title) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < title.size(); ++at) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(title[at]) & 0xC0) != 0x80 && ++characters > maxTitleLength) {
            return title.substr(0, at);
        }
    }
    return title;
}

bool SaveDataManager::thumbnailFits(const std::string& fullPath) {
    int descriptor = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return false;
    }
    char header[24];
    ssize_t count = ::read(descriptor, header, sizeof header);
    ::close(descriptor);
    if (count != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto word = [&](int at) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(header[at + i]);
        }
        return value;
    };
    const uint32_t width = word(16);
    const uint32_t height = word(20);
    return width >= 1 && height >= 1 && width <= thumbnailSide && height <= thumbnailSide;
}

void SaveDataManager::removeLeftoverTemporaries(const std::vector<std::string>& names) const {
    // Only this copy writes here (it holds the lock), so any temporary file is
    // what a killed write left.
    const std::string folder = writableFolder() + folderName + "/";
    for (const auto& name : names) {
        if (FileUtils::isTemporaryName(name)) {
            struct stat info {};
            if (::lstat((folder + name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
                ::unlink((folder + name).c_str());
            }
        }
    }
}

std::string SaveDataManager::writableFolder() const {
    return FileUtils::getInstance()->getWritablePath();
}

std::string SaveDataManager::timeStamp(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[64];
    std::snprintf(text, sizeof text, "20%d/%d/%d %d:%d:%d", local.tm_year - 100, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

bool SaveDataManager::isInsideSaveFolder(const std::string& relativePath) {
    const std::string prefix = std::string(folderName) + "/";
    if (relativePath.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    std::string name = relativePath.substr(prefix.size());
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

void SaveDataManager::keepAside(const std::string& relativePath) const {
    std::string full = writableFolder() + relativePath;
    std::string aside = full + brokenSuffix;
    for (int attempt = 2; FileUtils::getInstance()->isFileExist(aside); ++attempt) {
        aside = full + brokenSuffix + std::to_string(attempt);
    }
    if (FileUtils::getInstance()->renameFile(full, aside)) {
        std::cerr << "fennickapps: " << full << " could not be read; it was kept as " << aside << "\n";
    }
}

void SaveDataManager::loadList() {
    auto* files = FileUtils::getInstance();
    const std::string listPath = writableFolder() + listFileName;
    files->createDirectory(writableFolder() + folderName);
    lockedOut_ = !acquireLock(writableFolder() + folderName);
    // Read once: with thousands of programs every pass over the folder counts.
    const std::vector<std::string> names = filesIn(writableFolder() + folderName);
    if (lockedOut_) {
        failWith(Failure::Kind::locked, 0, writableFolder() + folderName);
    } else {
        removeLeftoverTemporaries(names);
    }

    std::optional<ValueMap> list;
    if (files->isFileExist(listPath)) {
        auto text = files->readFile(listPath);
        list = text ? engine::PropertyList::parseMap(*text) : std::nullopt;
        if (!list && !lockedOut_) {
            keepAside(listFileName);
        }
    }
    if (!list) {
        // No list, or one that cannot be read: start from the program files
        // that are there, so no program disappears from the list.
        recoverFromProgramFiles(names);
        if (!lockedOut_) {
            saveList();
        }
        return;
    }

    int64_t storedLastId = (*list)["lastid"].asInt64();
    lastid = static_cast<int32_t>(std::clamp<int64_t>(storedLastId, 0, maxIdentifier));
    std::unordered_set<std::string> seenPaths;
    for (const Value& element : (*list)["datas"].asValueVector()) {
        if (element.getType() != Value::Type::map) {
            std::cerr << "fennickapps: skipped a list entry that is not a dictionary\n";
            continue;
        }
        SaveData* record = recordFromEntry(element.asValueMap());
        if (!record) {
            continue;
        }
        if (!seenPaths.insert(record->path).second) {
            std::cerr << "fennickapps: skipped a second list entry for " << record->path << "\n";
            continue;
        }
        datas.pushBack(record);
        lastid = std::max(lastid, record->identifier);
    }
    listUnlistedProgramFiles(names);
    // A number whose file is on disk is taken, listed or not.
    lastid = std::max(lastid, highestNumberOnDisk(names));
    if (listPending_ && !lockedOut_) {
        saveList();
    }
}

void SaveDataManager::listUnlistedProgramFiles(const std::vector<std::string>& names) {
    // A program file the list does not name is a program whose list write
    // failed or was cut short (or was undone by another copy's list): it is
    // listed again at the end, in number order.
    std::unordered_set<std::string> listed;
    for (SaveData* record : datas) {
        listed.insert(record->path);
    }
    std::vector<int32_t> numbers;
    for (const auto& name : names) {
        auto number = numberOfProgramFile(name);
        // Plain files only: a folder or a link at a program's name is no program.
        struct stat info {};
        if (number && !listed.contains(programPath(*number)) &&
            ::lstat((writableFolder() + programPath(*number)).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            numbers.push_back(*number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (int32_t number : numbers) {
        std::cerr << "fennickapps: listed " << programPath(number) << ", which the list had lost\n";
        datas.pushBack(recordFromProgramFile(number));
        lastid = std::max(lastid, number);
        listPending_ = true;
    }
}

SaveData* SaveDataManager::recordFromProgramFile(int32_t number) {
    const std::string full = writableFolder() + programPath(number);
    SaveData* record = SaveData::create();
    record->identifier = number;
    record->path = programPath(number);
    record->imagepath = imagePath(number);
    struct stat info {};
    std::time_t written = ::stat(full.c_str(), &info) == 0 ? info.st_mtime : clock();
    record->modify = timeStamp(written);
    record->title = record->modify;
    if (auto text = FileUtils::getInstance()->readFile(full)) {
        if (auto program = engine::PropertyList::parseVector(*text)) {
            for (const Value& element : *program) {
                if (isTitleEntry(element)) {
                    record->title = boundedTitle(element.asValueMap().at(titleKey).asString());
                }
            }
        }
    }
    return record;
}

SaveData* SaveDataManager::recordFromEntry(const ValueMap& entry) {
    auto text = [&](const char* key) {
        auto found = entry.find(key);
        return found == entry.end() ? std::string() : found->second.asString();
    };
    auto found = entry.find("identifer");
    int64_t number = found == entry.end() ? 0 : found->second.asInt64();
    std::string path = text("path");
    std::string picture = text("imagepath");

    if (number < 1 || number > maxIdentifier) {
        // A damaged number: the program file's own name still tells it.
        auto fromPath = isInsideSaveFolder(path)
                            ? numberOfProgramFile(path.substr(std::string(folderName).size() + 1))
                            : std::nullopt;
        if (!fromPath) {
            std::cerr << "fennickapps: skipped a list entry with the number " << number << "\n";
            return nullptr;
        }
        number = *fromPath;
    }
    SaveData* record = SaveData::create();
    record->identifier = static_cast<int32_t>(number);
    record->title = boundedTitle(text("title"));
    record->modify = boundedTitle(text("modify"));
    record->path = isInsideSaveFolder(path) ? path : programPath(record->identifier);
    record->imagepath = isInsideSaveFolder(picture) ? picture : imagePath(record->identifier);
    return record;
}

void SaveDataManager::recoverFromProgramFiles(const std::vector<std::string>& names) {
    datas.clear();
    lastid = 0;
    listUnlistedProgramFiles(names);
}

int32_t SaveDataManager::highestNumberOnDisk(const std::vector<std::string>& names) {
    int32_t highest = 0;
    for (const auto& name : names) {
        if (auto number = numberOfProgramFile(name)) {
            highest = std::max(highest, *number);
        }
    }
    return highest;
}

bool SaveDataManager::numberIsFree(int32_t number) const {
    // Anything at either name, even a folder, makes the number taken.
    struct stat info {};
    return ::lstat((writableFolder() + programPath(number)).c_str(), &info) != 0 &&
           ::lstat((writableFolder() + imagePath(number)).c_str(), &info) != 0;
}

void SaveDataManager::setWriteListener(const void* owner, std::function<void()> listener) {
    listenerOwner_ = owner;
    writeListener_ = std::move(listener);
}

void SaveDataManager::clearWriteListener(const void* owner) {
    if (listenerOwner_ == owner) {
        listenerOwner_ = nullptr;
        writeListener_ = nullptr;
    }
}

bool SaveDataManager::saveProgram(SaveData* data, const ValueVector& program) {
    if (!data) {
        return false;
    }
    const std::string stamp = timeStamp(clock());
    bool listed = datas.contains(data);
    if (lockedOut_) {
        // Another copy writes here; a number given out here could clash.
        failWith(Failure::Kind::locked, 0, writableFolder() + folderName);
        return listed;
    }
    if (unreadable_.contains(data)) {
        failWith(Failure::Kind::unreadable, EACCES, writableFolder() + data->path);
        return listed;
    }
    if (!listed) {
        if (lastid >= maxIdentifier) {
            return failWith(Failure::Kind::write, ENOSPC, writableFolder() + folderName);  // no number left
        }
        // The number is taken as soon as it is handed out, so a failed write
        // can never lead to two programs sharing one.
        int32_t number = lastid + 1;
        while (number < maxIdentifier && !numberIsFree(number)) {
            ++number;
        }
        lastid = number;
        data->title = stamp;
        data->identifier = number;
        data->path = programPath(number);
        data->imagepath = imagePath(number);
        data->modify.clear();
        datas.pushBack(data);
        unwritten_.pushBack(data);
    }
    ValueVector withTitle = program;
    withTitle.push_back(Value(ValueMap{{titleKey, Value(data->title)}}));
    auto* files = FileUtils::getInstance();
    if (writer_.isInBackground() && listed && !unwritten_.contains(data) && !listPending_) {
        // A listed program's file alone: written behind, its outcome told later.
        const std::string full = writableFolder() + data->path;
        writer_.write(full, engine::PropertyList::toXml(Value(withTitle)), [this, full](int error) {
            if (error != 0) {
                failWith(Failure::Kind::write, error, full);
            } else if (failure_ && failure_->kind == Failure::Kind::write) {
                failure_.reset();
            }
            if (writeListener_) {
                writeListener_();
            }
        });
        return listed;
    }
    // Anything else keeps its place after the writes handed over before it.
    writer_.finish();
    files->createDirectory(writableFolder() + folderName);
    // The program file first: a list never names a file that is not there,
    // and a file the list misses is listed again at start-up.
    if (!files->writeValueVectorToFile(withTitle, writableFolder() + data->path)) {
        failWith(Failure::Kind::write, files->lastWriteError(), writableFolder() + data->path);
        return listed;
    }
    if (unwritten_.contains(data)) {
        // The first successful store of this program puts it on the list.
        unwritten_.eraseObject(data);
        data->modify = stamp;
        listPending_ = true;
    }
    if (listPending_ && !saveList()) {
        return listed;
    }
    failure_.reset();
    return listed;
}

bool SaveDataManager::saveList() {
    if (lockedOut_) {
        return failWith(Failure::Kind::locked, 0, writableFolder() + folderName);
    }
    writer_.finish();
    ValueVector entries;
    for (SaveData* record : datas) {
        if (unwritten_.contains(record)) {
            continue;  // no file yet: listing it would list nothing
        }
        entries.push_back(Value(ValueMap{{"identifer", Value(record->identifier)},
                                         {"title", Value(record->title)},
                                         {"path", Value(record->path)},
                                         {"imagepath", Value(record->imagepath)},
                                         {"modify", Value(record->modify)}}));
    }
    ValueMap list{{"lastid", Value(lastid)}, {"datas", Value(std::move(entries))}};
    auto* files = FileUtils::getInstance();
    files->createDirectory(writableFolder() + folderName);
    if (!files->writeValueMapToFile(list, writableFolder() + listFileName)) {
        listPending_ = true;
        return failWith(Failure::Kind::write, files->lastWriteError(), writableFolder() + listFileName);
    }
    listPending_ = false;
    return true;
}

bool SaveDataManager::removeData(SaveData* data) {
    if (!data) {
        return false;
    }
    if (lockedOut_) {
        return failWith(Failure::Kind::locked, 0, writableFolder() + folderName);
    }
    writer_.finish();
    engine::RefPtr<SaveData> keep(data);  // the list may hold the last reference
    const long position = static_cast<long>(datas.getIndex(data));
    datas.eraseObject(data);
    // The list first: a deletion cut short leaves files the next start lists
    // again, never a listed program without its file.
    if (!saveList()) {
        if (position >= 0) {
            datas.insert(static_cast<std::size_t>(position), data);
        }
        return false;
    }
    unwritten_.eraseObject(data);
    unreadable_.eraseObject(data);
    auto* files = FileUtils::getInstance();
    if (isInsideSaveFolder(data->path)) {
        files->removeFile(writableFolder() + data->path);
    }
    if (isInsideSaveFolder(data->imagepath)) {
        files->removeFile(writableFolder() + data->imagepath);
    }
    return true;
}

ValueVector SaveDataManager::loadProgram(SaveData* data) {
    if (!data || data->path.empty() || !isInsideSaveFolder(data->path)) {
        return {};
    }
    writer_.finish();  // a save of this program may still be on its way
    const std::string full = writableFolder() + data->path;
    int error = 0;
    auto text = FileUtils::getInstance()->readFile(full, error);
    if (!text) {
        if (error != ENOENT) {
            // There, but not readable (permissions, a failing disk): it must
            // never be replaced by what the child lays on an empty field.
            unreadable_.pushBack(data);
            failWith(Failure::Kind::unreadable, error, full);
        }
        return {};
    }
    auto program = engine::PropertyList::parseVector(*text);
    if (!program) {
        // Keep the unreadable file: the next save must not replace it.
        struct stat info {};
        if (lockedOut_ || (keepAside(data->path), ::lstat(full.c_str(), &info) == 0)) {
            unreadable_.pushBack(data);
            failWith(Failure::Kind::unreadable, EINVAL, full);
        }
        return {};
    }
    ValueVector cards;
    for (Value& element : *program) {
        if (!isTitleEntry(element)) {
            cards.push_back(std::move(element));
        }
    }
    return cards;
}

void SaveDataManager::saveImage(SaveData* data, engine::RenderTexture* texture,
                                const std::function<void()>& done) {
    // Only for a program whose file is on disk, in a folder this copy owns.
    if (data && texture && !lockedOut_ && isInsideSaveFolder(data->imagepath) && datas.contains(data) &&
        !unwritten_.contains(data) && !unreadable_.contains(data)) {
        FileUtils::getInstance()->createDirectory(writableFolder() + folderName);
        // The pixels are read back here, where drawing happens; the encoding
        // and the write go to the writer, after the program's file.
        std::shared_ptr<SDL_Surface> pixels(texture->readPixels().release(), engine::SurfaceDeleter{});
        const bool alpha = texture->getTexture()->getPixelFormat() != engine::Texture2D::PixelFormat::RGB888;
        const std::string full = writableFolder() + data->imagepath;
        writer_.writeMade(
            full, [pixels, alpha] { return engine::RenderTexture::encodePng(pixels.get(), alpha); },
            [full, done](int error) {
                if (error != 0 && error != EINVAL) {
                    std::cerr << "fennickapps: could not save " << full << ": " << std::strerror(error)
                              << "\n";
                }
                if (done) {
                    done();
                }
            });
        return;
    }
    if (done) {
        done();
    }
}

std::string SaveDataManager::getImagePath(SaveData* data) const {
    if (!data || !isInsideSaveFolder(data->imagepath)) {
        return "";
    }
    return writableFolder() + data->imagepath;
}
