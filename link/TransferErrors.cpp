#include "link/TransferErrors.h"

#include "cards/LocalizedResources.h"

namespace {

std::string pick(const std::string& japanese, const std::string& english) {
    return LocalizedResources::getInstance()->pick(japanese, english);
}

}  // namespace

std::string TransferErrors::title() {
    return pick("しっぱい", "Failed");
}

std::string TransferErrors::connectAgain() {
    return pick("せつぞくしなおしてください。", "Please connect again.");
}

std::string TransferErrors::connectionFailed() {
    return pick("せつぞくにしっぱいしました。", "Connection failed.");
}

std::string TransferErrors::boardNotFound() {
    return pick("ボードが みつかりません。USB ケーブルで つないでください。",
                "No board found. Connect the board with its USB cable.");
}

std::string TransferErrors::permissionHint() {
    return pick(
        "Linux では、ターミナルで「sudo usermod -aG dialout $USER」を じっこうして、"
        "ログインしなおしてください。",
        "On Linux, run \"sudo usermod -aG dialout $USER\" in a terminal, then log out and in again.");
}

std::string TransferErrors::noAnswer() {
    return pick("ボードから へんじが ありません。ケーブルと ボードの スイッチを みてください。",
                "The board does not answer. Check the cable and the board's power switch.");
}

std::string TransferErrors::notVerified() {
    return pick("プログラムが ボードに うまく はいりませんでした。もういちど ためしてね。",
                "The program did not reach the board intact. Please try again.");
}

std::string TransferErrors::done() {
    return pick("できた！", "Done!");
}

FennickAppsError TransferErrors::noAnswerFailure() {
    return {title(), noAnswer(), true, true, false};
}

FennickAppsError TransferErrors::notVerifiedFailure() {
    return {title(), notVerified(), true, false, false};
}

FennickAppsError TransferErrors::openFailure(SerialOpenStatus status) {
    std::string message = connectAgain();
    // Reconnecting the board does not help here; the user needs to know what does.
    if (status == SerialOpenStatus::permissionDenied) {
        message += "\n" + permissionHint();
    }
    // The board may have come back under another name: look again.
    return {title(), message, true, true, true};
}

FennickAppsError TransferErrors::notFound() {
    return {title(), boardNotFound(), true, true, true};
}

FennickAppsError TransferErrors::writeFailure() {
    return {title(), connectionFailed(), true, true, true};
}
