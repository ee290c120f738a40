#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

// Reads the save folder into plain entries, with no engine objects, so that
// the writer's thread can do it while the first frames are drawn: the list
// file, checked entry by entry, then the program files it misses. Only the
// first tiles' entries are read on the main thread, from the list's head.
class SaveListReader {
  public:
    struct Entry {
        int32_t identifier = 0;
        std::string title;
        std::string path;
        std::string imagepath;
        std::string modify;
    };
    struct Folder {
        // The listed programs in list order, then those the list missed, in number order.
        std::vector<Entry> entries;
        int32_t lastid = 0;
        // Programs the list missed were found, or it was missing or unreadable.
        bool listNeedsWriting = false;
    };

    // The list's first entries, up to count, exactly as a whole read gives
    // them; fewer (none) when its head is not laid out as this program writes it.
    static std::vector<Entry> readHead(const std::string& listPath, std::size_t count);
    // Everything: temporaries a killed write left are removed and an
    // unreadable list kept aside first, unless another copy holds the folder.
    static Folder readFolder(const std::string& writableFolder, bool lockedOut,
                             const std::function<std::time_t()>& clock);

    static std::string programPath(int32_t number);
    static std::string imagePath(int32_t number);
    // The number of a program file name "N.plist", if it is one.
    static std::optional<int32_t> numberOfProgramFile(const std::string& name);
    // The program file carries its title in a last entry of its own, so that a
    // program missing from the list can be listed again under its name. Card
    // readers skip it: it has no "tab" and "index".
    static constexpr const char* titleKey = "title";
    static bool isTitleEntry(const engine::Value& element);
    // Renames an unreadable file to "<name>.broken" (or .broken2 ...).
    static void keepAside(const std::string& fullPath);

  private:
    static std::optional<Entry> entryFrom(const engine::ValueMap& map, bool quiet);
    // Checks the list's entries in order; a second entry for a path is dropped.
    static std::vector<Entry> entriesOf(const engine::ValueVector& datas, bool quiet, std::size_t limit);
    static Entry entryFromProgramFile(const std::string& writableFolder, int32_t number,
                                      const std::function<std::time_t()>& clock);
};
