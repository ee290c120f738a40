#include "saves/SaveDataManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <unordered_map>

#include "cards/LocalizedResources.h"
#include "engine/core/Director.h"
#include "engine/core/PropertyList.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Platform.h"

namespace {

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

std::string programPath(int32_t number) {
    return SaveListReader::programPath(number);
}

std::string imagePath(int32_t number) {
    return SaveListReader::imagePath(number);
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
    return true;  // the folder is opened on first use
}

void SaveDataManager::reload() {
    writer_.finish();
    datas.clear();
    unwritten_.clear();
    unreadable_.clear();
    lastid = 0;
    listPending_ = false;
    failure_.reset();
    {
        std::lock_guard<std::mutex> lock(loadedLock_);
        loaded_.reset();
    }
    ++loadGeneration_;  // a reading handed back late is not this folder's
    loading_ = Loading::notStarted;
    start();
}

void SaveDataManager::ensureStarted() {
    if (loading_ == Loading::notStarted) {
        start();
    }
}

void SaveDataManager::ensureLoaded() {
    ensureStarted();
    if (loading_ == Loading::firstTiles) {
        queueLoad();
        writer_.finish();
        adoptLoaded();
    }
}

void SaveDataManager::start() {
    const std::string writable = writableFolder();
    FileUtils::getInstance()->createDirectory(writable + folderName);
    lockedOut_ = !acquireLock(writable + folderName);
    if (lockedOut_) {
        failWith(Failure::Kind::locked, 0, writable + folderName);
    }
    if (!writer_.isInBackground()) {
        adopt(SaveListReader::readFolder(writable, lockedOut_, clock));
        return;
    }
    // The first tiles now, from the list's head; the rest from the writer's
    // thread. Every write waits for the whole list first, so the reading is
    // ahead of any write in the writer's line (its leftovers are leftovers).
    loading_ = Loading::firstTiles;
    for (SaveListReader::Entry& entry : SaveListReader::readHead(writable + listFileName, headEntries)) {
        SaveData* record = recordFrom(std::move(entry));
        early_.pushBack(record);
        datas.pushBack(record);
    }
    loadQueued_ = false;
    // The reading starts after the first frame has been drawn (a function
    // queued for the first frame queues it for the second), so that it does
    // not compete with that frame; anything that needs it sooner starts it.
    const unsigned generation = loadGeneration_;
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->performFunctionInCocosThread([this, generation, scheduler] {
        scheduler->performFunctionInCocosThread([this, generation] {
            if (generation == loadGeneration_) {
                queueLoad();
            }
        });
    });
}

void SaveDataManager::queueLoad() {
    if (loading_ != Loading::firstTiles || loadQueued_) {
        return;
    }
    loadQueued_ = true;
    const unsigned generation = loadGeneration_;
    writer_.perform([this, writable = writableFolder(), generation, lockedOut = lockedOut_, clock = clock] {
        SaveListReader::Folder folder = SaveListReader::readFolder(writable, lockedOut, clock);
        {
            std::lock_guard<std::mutex> lock(loadedLock_);
            loaded_ = std::move(folder);
        }
        engine::Director::getInstance()->getScheduler()->performFunctionInCocosThread([this, generation] {
            if (generation == loadGeneration_) {
                adoptLoaded();
            }
        });
    });
}

void SaveDataManager::adoptLoaded() {
    std::optional<SaveListReader::Folder> folder;
    {
        std::lock_guard<std::mutex> lock(loadedLock_);
        folder.swap(loaded_);
    }
    if (folder && loading_ == Loading::firstTiles) {
        adopt(std::move(*folder));
    }
}

void SaveDataManager::adopt(SaveListReader::Folder folder) {
    // The records made from the head stay the records of their programs:
    // tiles, a selection or an editor may hold them already.
    std::unordered_map<std::string, SaveData*> early;
    for (SaveData* record : datas) {
        early.emplace(record->path, record);
    }
    engine::Vector<SaveData*> records;
    bool replaced = false;
    for (SaveListReader::Entry& entry : folder.entries) {
        SaveData* record = nullptr;
        if (auto found = early.find(entry.path); found != early.end()) {
            record = found->second;
            early.erase(found);
        } else {
            // Made here, all at once, with their own copies of the text: the
            // reading's memory then goes back whole, and no small records
            // are left scattered among the pictures a fling decodes.
            record = recordFrom(SaveListReader::Entry(entry));
        }
        replaced = replaced || (records.size() < datas.size() && datas.at(records.size()) != record);
        records.pushBack(record);
    }
    replaced = replaced || !early.empty() || records.size() < datas.size();
    datas = std::move(records);
    lastid = std::max(lastid, folder.lastid);
    loading_ = Loading::done;
    if (folder.listNeedsWriting && !lockedOut_) {
        saveList();
    }
    folder = {};
    engine::Platform::returnFreeMemory();
    if (listListener_) {
        listListener_(replaced);
    }
}

SaveData* SaveDataManager::recordFrom(SaveListReader::Entry&& entry) {
    SaveData* record = SaveData::create();
    record->identifier = entry.identifier;
    record->title = std::move(entry.title);
    record->path = std::move(entry.path);
    record->imagepath = std::move(entry.imagepath);
    record->modify = std::move(entry.modify);
    return record;
}

std::size_t SaveDataManager::count() {
    ensureStarted();
    return datas.size();
}

SaveData* SaveDataManager::dataAt(std::size_t index) {
    ensureStarted();
    return index < datas.size() ? datas.at(index) : nullptr;
}

const engine::Vector<SaveData*>& SaveDataManager::getDatas() {
    ensureLoaded();
    return datas;
}

int32_t SaveDataManager::getLastId() {
    ensureLoaded();
    return lastid;
}

long SaveDataManager::indexOf(const SaveData* data) const {
    if (!data) {
        return -1;
    }
    return data ? static_cast<long>(datas.getIndex(const_cast<SaveData*>(data))) : -1;
}

void SaveDataManager::setListListener(const void* owner, std::function<void(bool)> listener) {
    listOwner_ = owner;
    listListener_ = std::move(listener);
}

void SaveDataManager::clearListListener(const void* owner) {
    if (listOwner_ == owner) {
        listOwner_ = nullptr;
        listListener_ = nullptr;
    }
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
    ensureLoaded();
    const std::string stamp = timeStamp(clock());
    bool listed = isListed(data);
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
    withTitle.push_back(Value(ValueMap{{SaveListReader::titleKey, Value(data->title)}}));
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
    ensureLoaded();
    if (lockedOut_) {
        return failWith(Failure::Kind::locked, 0, writableFolder() + folderName);
    }
    writer_.finish();
    ValueVector entries;
    entries.reserve(datas.size());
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
    ensureLoaded();
    if (lockedOut_) {
        return failWith(Failure::Kind::locked, 0, writableFolder() + folderName);
    }
    writer_.finish();
    engine::RefPtr<SaveData> keep(data);  // the list may hold the last reference
    const long position = indexOf(data);
    if (position >= 0) {
        datas.erase(static_cast<std::size_t>(position));
    }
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
    ensureLoaded();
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
        if (lockedOut_ || (SaveListReader::keepAside(full), ::lstat(full.c_str(), &info) == 0)) {
            unreadable_.pushBack(data);
            failWith(Failure::Kind::unreadable, EINVAL, full);
        }
        return {};
    }
    ValueVector cards;
    for (Value& element : *program) {
        if (!SaveListReader::isTitleEntry(element)) {
            cards.push_back(std::move(element));
        }
    }
    return cards;
}

void SaveDataManager::saveImage(SaveData* data, engine::RenderTexture* texture,
                                const std::function<void()>& done) {
    ensureLoaded();
    // Only for a program whose file is on disk, in a folder this copy owns.
    if (data && texture && !lockedOut_ && isInsideSaveFolder(data->imagepath) && isListed(data) &&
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
