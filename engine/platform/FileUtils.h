#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

// Files for the whole program: finding resources, reading text, the per-user
// writable folder, and property lists. Every write goes to a temporary file in
// the same folder which is flushed and renamed over the target, so a crash
// leaves the old file or the new one, never half of one.
class FileUtils {
  public:
    static FileUtils* getInstance();

    // Resource folders searched in order for relative paths: the folder named by
    // FENNICK_RESOURCE_PATH, the build's resource folder, the installed one.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of a resource, or "" when it is found nowhere. An absolute
    // path is returned as it is when the file exists.
    std::string fullPathForFilename(const std::string& path) const;
    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads; a missing or unreadable file reads as empty.
    std::string getStringFromFile(const std::string& path) const;
    std::optional<std::string> readFile(const std::string& path) const;
    // The same, telling why a read failed: ENOENT for a missing file, else the
    // system's error (EACCES, EIO, EISDIR ...); 0 on success.
    std::optional<std::string> readFile(const std::string& path, int& error) const;

    // The per-user data folder, ending with '/': FENNICK_WRITABLE_PATH when set,
    // else $XDG_DATA_HOME/fennickapps/, else ~/.local/share/fennickapps/.
    // Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    bool createDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool renameFile(const std::string& from, const std::string& to) const;
    // Atomic write; true only when the new content is in place. The temporary
    // file is created exclusively under a fresh name, so a planted link is
    // never followed, and is removed again when anything fails.
    bool writeStringToFile(const std::string& data, const std::string& path) const;
    // The system error of the last failed write or removal (ENOSPC, EACCES ...).
    int lastWriteError() const { return lastWriteError_; }
    // Whether a name in a folder is a temporary file left by a killed write.
    static bool isTemporaryName(const std::string& name);

    // Test hooks. failWritesWith(path) returns an errno to fail the write of
    // that path with (0 writes normally): a full disk without filling one.
    // killAtWriteStep ends the process at the Nth step of the write sequence
    // (create, write, flush, close, rename, remove), as a crash there would;
    // FENNICK_KILL_AT_WRITE_STEP sets it for a whole program. 0 turns it off.
    std::function<int(const std::string& path)> failWritesWith;
    void setKillAtWriteStep(long step) { killAtWriteStep_ = step; }
    long writeStepCount() const { return writeSteps_; }
    // Whether writes wait for the disk (on by default). Only a fuzzer, which
    // writes thousands of throwaway files, turns it off.
    void setDurableWrites(bool durable) { durableWrites_ = durable; }

    // Property lists (standard XML). A missing, malformed, truncated,
    // wrong-rooted or absurdly deep file reads as an empty container.
    ValueMap getValueMapFromFile(const std::string& path) const;
    ValueVector getValueVectorFromFile(const std::string& path) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& path) const;
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& path) const;

  private:
    FileUtils();
    std::string resolveForReading(const std::string& path) const;
    // Counts one step of a write and ends the process if it is the chosen one.
    void writeStep() const;
    bool fail(int error) const;

    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
    bool durableWrites_ = true;
    mutable int lastWriteError_ = 0;
    mutable long writeSteps_ = 0;
    long killAtWriteStep_ = 0;
};

}  // namespace engine
