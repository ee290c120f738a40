#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Platform.h"
#include "engine/PropertyList.h"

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
    return !path.empty() && (path.front() == '/' || std::filesystem::path(path).is_absolute());
}

std::string withSlash(std::string path) {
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
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    if (const char* override = std::getenv("FENNICK_RESOURCE_PATH"); override && *override) {
        searchPaths_.push_back(withSlash(override));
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
    for (const auto& folder : searchPaths_) {
        std::string candidate = folder + path;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return "";
}

std::string FileUtils::resolveForReading(const std::string& path) const {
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
    std::string full = resolveForReading(path);
    if (full.empty() || !isRegularFile(full)) {
        return std::nullopt;
    }
    std::ifstream stream(full, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << stream.rdbuf();
    if (stream.bad()) {
        return std::nullopt;
    }
    return content.str();
}

std::string FileUtils::getStringFromFile(const std::string& path) const { return readFile(path).value_or(""); }

std::string FileUtils::getWritablePath() const {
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
    createDirectory(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = withSlash(path); }

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) const { return ::unlink(path.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    return Platform::replaceFile(from, to);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) const {
    if (path.empty() || path.back() == '/') {
        return false;
    }
    std::string temporary = path + ".tmp-XXXXXX";
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        return false;
    }
    bool written = writeAll(descriptor, data) && (!durableWrites_ || ::fsync(descriptor) == 0);
    written = (::close(descriptor) == 0) && written;
    if (written) {
        ::fchmodat(AT_FDCWD, temporary.c_str(), 0644, 0);
        written = Platform::replaceFile(temporary, path);
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (!durableWrites_) {
        return true;
    }
    // Make the rename itself durable.
    std::string folder = std::filesystem::path(path).parent_path().string();
    int folderDescriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path) const {
    auto text = readFile(path);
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
