#pragma once

#include <string>

#include "link/FennickAppsError.h"
#include "link/SerialOpenStatus.h"

// The records and texts of failed transfers, in the user's language.
class TransferErrors {
  public:
    static std::string title();
    static std::string connectAgain();
    static std::string connectionFailed();
    static std::string boardNotFound();
    // How to get permission for serial ports on Linux.
    static std::string permissionHint();

    // The port could not be opened: nothing was written; the ports are searched again.
    static FennickAppsError openFailure(SerialOpenStatus status);
    // Play or stop with no port listed at all: the board is not plugged in.
    static FennickAppsError notFound();
    // A byte was refused: the board may hold a partly typed program, and the
    // port may be gone, so the ports are searched again.
    static FennickAppsError writeFailure();
};
