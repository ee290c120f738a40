#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/core/Vector.h"
#include "engine/render/RenderTexture.h"
#include "saves/SaveData.h"
#include "saves/SaveListReader.h"
#include "saves/SaveWriter.h"

// The store of saved programs under <writable folder>/savedatas: the list
// file "list.plist", one program file "N.plist" and one thumbnail "imgN.png"
// per program. A child's programs must survive anything: every write is
// atomic, a program file is written before the list names it and a list that
// could not be written is written again at the next save, start-up lists
// every program file the list misses, a file that cannot be read is never
// overwritten, a number is never handed out twice, no path read from disk can
// reach outside the folder, and only one copy of the application writes to
// the folder at a time (the others open it read-only).
//
// The folder is opened on first use. With the writer in the background only
// the list's head is read then, for the first tiles; once the first frame is
// drawn the writer's thread reads the rest (the whole list, the program files it misses, leftovers) and
// hands it back through the main thread's queue, and any operation that needs
// the whole list waits for it.
class SaveDataManager : public engine::Ref {
  public:
    static constexpr const char* folderName = "savedatas";
    static constexpr const char* listFileName = "savedatas/list.plist";
    static constexpr const char* brokenSuffix = ".broken";
    // Numbers above this are treated as damage, so lastid + 1 always fits.
    static constexpr int32_t maxIdentifier = 1'000'000'000;
    // Titles longer than this (in characters) are cut when read.
    static constexpr std::size_t maxTitleLength = 200;
    // The side of a thumbnail; a bigger picture is not shown.
    static constexpr uint32_t thumbnailSide = 285;

    // Why the last save did not reach the disk.
    struct Failure {
        enum class Kind { write, unreadable, locked };
        Kind kind = Kind::write;
        int error = 0;     // the system's error of a failed write or read
        std::string path;  // the file or folder concerned, in full
    };

    // Records read from the list's head before the rest arrives: enough for
    // the first screens of tiles.
    static constexpr std::size_t headEntries = 48;

    static SaveDataManager* getInstance();
    virtual bool init();
    // Drops what is in memory and opens the folder again (a new writable folder in tests).
    void reload();

    // The number of programs listed so far and the record of one (null past
    // the end); neither waits for the whole list.
    std::size_t count();
    SaveData* dataAt(std::size_t index);
    // Whether the whole folder has been read (the list may still grow until then).
    bool isFullyLoaded() const { return loading_ == Loading::done; }
    // Every record, in list order, once the whole folder is read.
    const engine::Vector<SaveData*>& getDatas();
    int32_t getLastId();
    // Told on the main thread when the whole folder has been read: the list
    // may have grown, and with replaced true the records asked for before are
    // no longer those at their places (tiles must be bound again). One
    // listener at a time (the list screen).
    void setListListener(const void* owner, std::function<void(bool replaced)> listener);
    void clearListListener(const void* owner);

    // Stores the program file of data, giving a new program its number, title
    // and paths first, then the list if it is behind. Returns true when data
    // was already listed, false when this call added it. Whether it reached
    // the disk is told by lastFailure().
    bool saveProgram(SaveData* data, const engine::ValueVector& program);
    // Rewrites the list file; false when it could not be written (it is then
    // written again at the next save).
    bool saveList();
    // Takes the program off the list, then removes its files; false when the
    // list could not be written, and the program then stays.
    bool removeData(SaveData* data);
    // The program's cards. A file that exists but cannot be read makes the
    // program read-only: it is never written over.
    engine::ValueVector loadProgram(SaveData* data);
    bool isReadOnly(SaveData* data) const { return data && unreadable_.contains(data); }
    // Writes the rendered thumbnail to the program's picture file, then runs
    // done, whether or not the write worked (also when the program has no
    // picture file yet). A failed write leaves the old picture as it was.
    void saveImage(SaveData* data, engine::RenderTexture* texture, const std::function<void()>& done);
    std::string getImagePath(SaveData* data) const;
    // Whether the file is a PNG no bigger than a thumbnail, by its header.
    static bool thumbnailFits(const std::string& fullPath);

    // The failure of the last save (program file or list), none after a save
    // that reached the disk.
    const std::optional<Failure>& lastFailure() const { return failure_; }
    // A sentence for the teacher: what failed, why and where.
    std::string describeFailure() const;
    // Whether another copy of the application holds the save folder; this
    // one then writes nothing.
    bool isLockedByAnotherCopy() {
        ensureStarted();
        return lockedOut_;
    }
    // Lets go of the folder's lock (a forked child that stands for another
    // copy of the application).
    void releaseLock();

    // Program files of listed programs are then written by a thread of
    // their own, in order, and their outcome (lastFailure) arrives through
    // the main thread's queue. Every other write first waits for those, so
    // the order on disk stays the order of the saves.
    void writeInBackground() { writer_.start(); }
    void writeImmediately() { writer_.stop(); }
    // Waits until every save handed over is on disk; before the program ends.
    void finishWrites() { writer_.finish(); }
    // Told on the main thread when a save written in the background has
    // failed or succeeded; one listener at a time (the open editor).
    void setWriteListener(const void* owner, std::function<void()> listener);
    void clearWriteListener(const void* owner);

    static std::string boundedTitle(const std::string& title);

    // The local time as the titles show it: 2030/1/1 0:0:9.
    static std::string timeStamp(std::time_t time);
    // "savedatas/<name>" with a plain file name; anything else is not trusted.
    static bool isInsideSaveFolder(const std::string& relativePath);

    // The clock for time stamps; tests replace it.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  private:
    enum class Loading { notStarted, firstTiles, done };
    std::string writableFolder() const;
    void ensureStarted();
    void ensureLoaded();
    void start();
    // Hands the reading of the whole folder to the writer, once.
    void queueLoad();
    // Takes what the writer's thread read, if it has arrived.
    void adoptLoaded();
    void adopt(SaveListReader::Folder folder);
    static SaveData* recordFrom(SaveListReader::Entry&& entry);
    long indexOf(const SaveData* data) const;
    bool isListed(const SaveData* data) const { return indexOf(data) >= 0; }
    bool acquireLock(const std::string& folder);
    bool failWith(Failure::Kind kind, int error, const std::string& path);
    bool numberIsFree(int32_t number) const;

    engine::Vector<SaveData*> datas;
    int32_t lastid = 0;
    Loading loading_ = Loading::notStarted;
    // Made from the list's head; whatever becomes of them, they live for the
    // run, since tiles hold their records unretained.
    engine::Vector<SaveData*> early_;
    std::mutex loadedLock_;
    std::optional<SaveListReader::Folder> loaded_;
    unsigned loadGeneration_ = 0;
    bool loadQueued_ = false;
    const void* listOwner_ = nullptr;
    std::function<void(bool)> listListener_;
    // New programs whose program file has not been written yet: not listed.
    engine::Vector<SaveData*> unwritten_;
    // Programs whose file could not be read: never written.
    engine::Vector<SaveData*> unreadable_;
    bool listPending_ = false;
    std::optional<Failure> failure_;
    int lockDescriptor_ = -1;
    std::string lockedFolder_;
    bool lockedOut_ = false;
    const void* listenerOwner_ = nullptr;
    std::function<void()> writeListener_;
    // Last: it finishes its writes before the rest goes.
    SaveWriter writer_;
};
