#pragma once

#include <string>
#include <vector>

#include "link/ProgramRows.h"

// Reads a saved program file the way the editor opens one: the cards are laid
// on a real field (rows, slots and snapping built from the row pictures) and
// the rows that field gives are what a send would type. The field needs the
// engine, so read() runs it headless for the time it takes and shuts it down
// again; call it on the main thread with no other scene running.
class SavedProgramReader {
  public:
    enum class Status {
        ok,           // rows hold the program (some cards may have been skipped)
        unreadable,   // the file could not be read
        notAProgram,  // not a property list whose root is an array of cards
        noPictures,   // the row pictures are missing: a broken installation
    };

    struct Result {
        Status status = Status::ok;
        std::string message;  // why, when status is not ok
        ProgramRows rows{0};
        int cardsRestored = 0;
        std::vector<std::string> skipped;  // one line per card left out
    };

    static Result read(const std::string& path);
};
