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
    static std::string noAnswer();
    static std::string notVerified();
    // The panel's last word on a send that went through.
    static std::string done();

    // The port could not be opened: nothing was written; the ports are searched again.
    static FennickAppsError openFailure(SerialOpenStatus status);
    // Play or stop with no port listed at all: the board is not plugged in.
    static FennickAppsError notFound();
    // A byte was refused: the board may hold a partly typed program, and the
    // port may be gone, so the ports are searched again.
    static FennickAppsError writeFailure();
    // The chosen port took the interrupt and the reset but nothing came
    // back: no board, or one switched off. Nothing more is typed into it.
    static FennickAppsError noAnswerFailure();
    // The board's listing still differed after the differing lines were
    // typed again: the program is neither stored nor started.
    static FennickAppsError notVerifiedFailure();
};
