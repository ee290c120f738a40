#pragma once

#include <functional>
#include <string>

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
};
