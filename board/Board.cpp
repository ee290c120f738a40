#include "board/Board.h"

#include "board/JamFirmware.h"
#include "board/LatteFirmware.h"

Board::Board(BoardTarget target) : target_(target) {
    if (target == BoardTarget::jam) {
        firmware_ = std::make_unique<JamFirmware>(timeline_);
    } else {
        firmware_ = std::make_unique<LatteFirmware>(timeline_);
    }
}

void Board::receive(unsigned char byte) {
    firmware_->receive(byte, now_);
}

void Board::receive(std::string_view bytes) {
    for (char byte : bytes) {
        receive(static_cast<unsigned char>(byte));
    }
}

void Board::advance(double seconds) {
    advanceTo(now_ + secondsToMicros(seconds));
}

void Board::advanceTo(BoardMicros time) {
    if (time <= now_) {
        return;
    }
    firmware_->advanceTo(time);
    now_ = time;
}

std::optional<int> Board::runningLine() const {
    if (const auto* jam = dynamic_cast<const JamFirmware*>(firmware_.get())) {
        return jam->interpreter().runningLine();
    }
    return std::nullopt;
}
