#include "board/LineEditor.h"

#include <utility>

namespace {
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kLf = 0x0A;
}  // namespace

LineEditor::Effect LineEditor::key(unsigned char key) {
    if (key == kLf) {
        entered_ = std::exchange(line_, std::string());
        return Effect::entered;
    }
    if (key == kBackspace || key == kDelete) {
        if (line_.empty()) {
            return Effect::ignored;
        }
        line_.pop_back();
        return Effect::erased;
    }
    // CR and the other control bytes draw nothing; characters past the
    // longest line are dropped.
    if (key < 0x20 || line_.size() >= maxLength_) {
        return Effect::ignored;
    }
    line_.push_back(static_cast<char>(key));
    return Effect::typed;
}

std::string LineEditor::takeLine() {
    return std::exchange(entered_, std::string());
}

void LineEditor::clear() {
    line_.clear();
    entered_.clear();
}
