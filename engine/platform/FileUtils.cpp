/*
 * Finds, reads and writes files for the whole program through one shared instance. Relative reads
 * are resolved against an ordered list of search folders, built at construction from the
 * environment, the program folder and compiled-in folders; absolute paths bypass the list. Every
 * write goes through writeStringToFile: a temporary file beside the target is filled, optionally
 * flushed, then renamed over the target. Each stage calls writeStep, and each failure records an
 * errno through fail for lastWriteError. Property lists are layered on these text reads and
 * writes.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/PropertyList.h"
#include "engine/platform/Platform.h"

#ifndef FENNICK_BUILD_RESOURCE_DIR
#define FENNICK_BUILD_RESOURCE_DIR ""
#endif
#ifndef FENNICK_INSTALL_RESOURCE_DIR
#define FENNICK_INSTALL_RESOURCE_DIR ""
#endif

namespace engine {
namespace {

// "/..." everywhere, and "C:\..." on Windows as well.
bool isAbsolute(const std::string& path) {
    // The '/' test comes first, so a path starting with '/' counts as absolute even on Windows,
    // where std::filesystem also needs a drive.
    return !path.empty() && (path.front() == '/' || std::filesystem::path(path).is_absolute());
}

std::string withSlash(std::string path) {
    // An empty path stays empty, so it later means the current folder rather than the root.
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool writeAll(int descriptor, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        // write may take only part of the buffer; the loop resumes where it stopped and retries
        // after a signal interrupts it.
        ssize_t count = ::write(descriptor, data.data() + written, data.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Built on the first call, thread-safely by the language's rule for function-local statics.
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    // The search order is the push order: FENNICK_RESOURCE_PATH, then the program's resources
    // folder, then the build folder, then the install folder.
    if (const char* override = std::getenv("FENNICK_RESOURCE_PATH"); override && *override) {
        searchPaths_.push_back(withSlash(override));
    }
    if (const char* step = std::getenv("FENNICK_KILL_AT_WRITE_STEP"); step && *step) {
        // Parsed as decimal; text that is not a number gives 0, which leaves the kill hook off.
        killAtWriteStep_ = std::strtol(step, nullptr, 10);
    }
    // A packaged program carries its resources beside itself.
    if (std::string program = Platform::programFolder(); !program.empty()) {
        searchPaths_.push_back(withSlash(program) + "resources/");
    }
    for (const char* folder : {FENNICK_BUILD_RESOURCE_DIR, FENNICK_INSTALL_RESOURCE_DIR}) {
        if (*folder) {
            searchPaths_.push_back(withSlash(folder));
        }
    }
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& path : paths) {
        searchPaths_.push_back(withSlash(std::move(path)));
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    auto folder = withSlash(path);
    if (front) {
        // With front set, the folder goes ahead of all others, so its files shadow same-named ones
        // elsewhere.
        searchPaths_.insert(searchPaths_.begin(), folder);
    } else {
        searchPaths_.push_back(folder);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    if (path.empty()) {
        return "";
    }
    if (isAbsolute(path)) {
        return isRegularFile(path) ? path : "";
    }
    // The first folder holding a regular file of that name wins; a directory of that name is
    // skipped.
    for (const auto& folder : searchPaths_) {
        std::string candidate = folder + path;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return "";
}

std::string FileUtils::resolveForReading(const std::string& path) const {
    // An absolute path passes through unchecked, so readFile can report the real reason it fails
    // (EACCES, EISDIR) rather than ENOENT.
    return isAbsolute(path) ? path : fullPathForFilename(path);
}

bool FileUtils::isFileExist(const std::string& path) const {
    return !fullPathForFilename(path).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> FileUtils::readFile(const std::string& path) const {
    int error = 0;
    return readFile(path, error);
}

std::optional<std::string> FileUtils::readFile(const std::string& path, int& error) const {
    std::string full = resolveForReading(path);
    if (full.empty()) {
        error = ENOENT;
        return std::nullopt;
    }
    // O_NONBLOCK: a planted pipe must not stall the reader.
    int descriptor = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat info {};
    // If fstat fails, info stays zeroed and the error is EINVAL; an absolute path naming a folder
    // opens but gives EISDIR.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        // Reads in 64 KiB chunks until read returns 0; an interrupted read is simply retried.
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            ::close(descriptor);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    error = 0;
    return content;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    return readFile(path).value_or("");
}

std::string FileUtils::getWritablePath() const {
    // Computed once, then cached; setWritablePath presets it. XDG_DATA_HOME counts only if
    // absolute, and the temp folder is the last resort.
    if (writablePath_.empty()) {
        if (const char* override = std::getenv("FENNICK_WRITABLE_PATH"); override && *override) {
            writablePath_ = withSlash(override);
        } else if (std::string folder = Platform::userDataFolder(); !folder.empty()) {
            writablePath_ = withSlash(folder);
        } else if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && isAbsolute(dataHome)) {
            writablePath_ = withSlash(dataHome) + "fennickapps/";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            writablePath_ = withSlash(home) + ".local/share/fennickapps/";
        } else {
            writablePath_ = withSlash(std::filesystem::temp_directory_path().string()) + "fennickapps/";
        }
    }
    // Runs on every call, so the folder is recreated if it was removed after the first call.
    createDirectory(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code error;
    // Errors are ignored; the result is whether a folder exists afterwards, so an existing folder
    // gives true.
    std::filesystem::create_directories(path, error);
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) const {
    writeStep();
    // Counted as a write step before unlinking; fail records errno and returns false, so a single
    // expression gives the result.
    return ::unlink(path.c_str()) == 0 || fail(errno);
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    return Platform::replaceFile(from, to);
}

void FileUtils::writeStep() const {
    // The count runs over the whole process and is never reset: with kill step 7, a second
    // five-step write dies at its write stage (5 + 2).
    ++writeSteps_;
    if (killAtWriteStep_ > 0 && writeSteps_ == killAtWriteStep_) {
        ::_exit(77);  // as a crash would: no clean-up, no flushing of anything
    }
}

bool FileUtils::fail(int error) const {
    lastWriteError_ = error;
    return false;
}

bool FileUtils::isTemporaryName(const std::string& name) {
    // "<target>.tmp-XXXXXX" as made below, and "<target>.tmp" of older versions.
    const std::string marker = ".tmp-";
    // Needs at least one character before the 11-character suffix: "save.plist.tmp-a1b2c3"
    // matches, ".tmp-a1b2c3" alone does not.
    if (name.size() > marker.size() + 6 &&
        name.compare(name.size() - 6 - marker.size(), marker.size(), marker) == 0) {
        return true;
    }
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) const {
    if (path.empty() || path.back() == '/') {
        return fail(EINVAL);
    }
    if (failWritesWith) {
        // A nonzero errno from the hook fails the write before anything touches the disk.
        if (int error = failWritesWith(path)) {
            return fail(error);
        }
    }
    // mkstemp opens with O_CREAT | O_EXCL under a fresh name: it never opens
    // an existing file, nor follows a link planted at that name.
    std::string temporary = path + ".tmp-XXXXXX";
    writeStep();
    // mkstemp fills in the XXXXXX in place, so temporary holds the real name afterwards.
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        return fail(errno);
    }
    int error = 0;
    writeStep();
    if (!writeAll(descriptor, data)) {
        error = errno;
    }
    writeStep();
    // Skipped after an earlier error, or when durable writes are off.
    if (error == 0 && durableWrites_ && ::fsync(descriptor) != 0) {
        error = errno;
    }
    // mkstemp creates the file readable by its owner only; it is widened to 0644 before it
    // replaces the target.
    if (error == 0) {
        ::fchmod(descriptor, 0644);
    }
    writeStep();
    // The descriptor is always closed; a close error counts only when nothing failed before it.
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0) {
        writeStep();
        if (!Platform::replaceFile(temporary, path)) {
            // Falls back to EIO when the platform call left errno at 0.
            error = errno != 0 ? errno : EIO;
        }
    }
    // Any failure tries to remove the temporary, so no stray file is left beside the target.
    if (error != 0) {
        ::unlink(temporary.c_str());
        return fail(error);
    }
    if (!durableWrites_) {
        return true;
    }
    // Make the rename itself durable.
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent, so the current folder is synced instead; if the folder
    // cannot be opened, the write still succeeds.
    int folderDescriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path) const {
    auto text = readFile(path);
    // A failed read and a failed parse both give an empty map.
    return text ? PropertyList::parseMap(*text).value_or(ValueMap()) : ValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& path) const {
    auto text = readFile(path);
    return text ? PropertyList::parseVector(*text).value_or(ValueVector()) : ValueVector();
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) const {
    return writeStringToFile(PropertyList::toXml(Value(map)), path);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& path) const {
    return writeStringToFile(PropertyList::toXml(Value(vector)), path);
}

}  // namespace engine
