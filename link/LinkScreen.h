#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "link/ProgramProblem.h"

// What the board link's workers report to: the editor's operations. Every
// one runs on the main thread; an empty one is skipped.
struct LinkScreen {
    std::function<void()> refreshPortLabel;
    // Slides the settings bar up so that the port label is in view.
    std::function<void()> openSettings;
    std::function<void()> showTransferPanel;
    // One echoed byte of a send.
    std::function<void(const std::string& text)> appendPanelText;
    std::function<void()> finishTransferPanel;
    std::function<void()> showWaitOverlay;
    std::function<void()> removeWaitOverlay;
    // Shows a message to the user.
    std::function<void(const std::string& message, const std::string& title)> showMessageBox;
    // The same for a message about the board's connection (drawn with the
    // board and its cable); empty: showMessageBox is used.
    std::function<void(const std::string& message, const std::string& title)> showConnectionMessage;
    // Rows typed so far of the rows to type.
    std::function<void(std::size_t typed, std::size_t total)> showSendProgress;
    // The cards whose lines the board printed an error about.
    std::function<void(const std::vector<ProgramProblem>& problems)> showBoardProblems;
    // How the send ended, for the panel: done, or what went wrong.
    std::function<void(const std::string& text, bool good)> showSendOutcome;
};
