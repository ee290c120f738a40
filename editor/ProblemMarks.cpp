/*
 * Marks the rows a program check found at fault. show draws a red frame behind each affected card
 * as its child, scrolls the field to the first one and puts the first problem's message at the top
 * of the host. Each mark keeps the card, its row and its value as they were when marked. refresh
 * compares these against the field and drops marks whose card moved, changed or left, or whose
 * problem the check no longer reports. clear and the destructor take every frame off its card and
 * remove the message.
 */
#include "editor/ProblemMarks.h"

#include <algorithm>

#include "cards/LocalizedResources.h"
#include "engine/core/DesignSize.h"
#include "link/ProgramCheck.h"

using engine::Vec2;

namespace {

const engine::Color4B frameColour{230, 40, 40, 255};
const engine::Color4B messageColour{180, 20, 20, 255};
const engine::Color4B messageBackColour{255, 255, 255, 235};
constexpr float messageFontSize = 22;
constexpr float messagePadding = 10;
// The middle of the field between the tray and the player panel, near the top.
constexpr float messageX = 590;
constexpr float messageY = engine::designHeight - 50;

}  // namespace

ProblemMarks::ProblemMarks(engine::Node* host, FieldModel& model) : host_(host), model_(model) {}

ProblemMarks::~ProblemMarks() {
    clear();
}

bool ProblemMarks::isMarked(const CardSprite* card) const {
    return std::any_of(marks_.begin(), marks_.end(),
                       [card](const Mark& mark) { return mark.card.get() == card; });
}

void ProblemMarks::show(const std::vector<ProgramProblem>& problems) {
    clear();
    for (const ProgramProblem& problem : problems) {
        // No mark is made for a problem past the last row, a row without a card, or a card already
        // framed by an earlier problem. The message below still comes from the first problem even
        // when it got no mark.
        if (problem.row >= model_.getRows().size()) {
            continue;
        }
        CardSprite* card = model_.getRow(static_cast<int>(problem.row)).card();
        if (!card || isMarked(card)) {
            continue;
        }
        // Behind the card's picture, a little larger: a frame around it.
        const engine::Size size = card->getContentSize();
        auto* frame = engine::LayerColor::create(frameColour, size.width + 2 * frameWidth,
                                                 size.height + 2 * frameWidth);
        // The frame is 2 * frameWidth larger than the card and offset by frameWidth on both axes,
        // so it reaches frameWidth past each edge.
        frame->setPosition(-frameWidth, -frameWidth);
        frame->setTag(frameTag);
        card->addChild(frame, -1);
        marks_.push_back({card, static_cast<int>(problem.row), card->getValue(), frame,
                          problem.kind == ProgramProblem::Kind::boardRefused});
    }
    // Called with no problems, show only clears what was shown before.
    if (problems.empty()) {
        return;
    }
    if (!marks_.empty()) {
        scrollIntoView(marks_.front().card.get());
    }
    const std::string text = ProgramCheck::message(problems.front());
    message_ = engine::Label::createWithSystemFont(text, "Helvetica", messageFontSize);
    message_->setTextColor(messageColour);
    message_->setPosition(messageX, messageY);
    const engine::Size textSize = message_->getContentSize();
    messageBack_ = engine::LayerColor::create(messageBackColour, textSize.width + 2 * messagePadding,
                                              textSize.height + 2 * messagePadding);
    // The back is placed so its centre is the label's position, padded by messagePadding on every
    // side. The z orders 100 and 101 keep the text above it.
    messageBack_->setPosition(messageX - textSize.width / 2 - messagePadding,
                              messageY - textSize.height / 2 - messagePadding);
    host_->addChild(messageBack_.get(), 100);
    host_->addChild(message_.get(), 101);
}

void ProblemMarks::refresh() {
    // With no marks there is nothing to drop, so the program check is not run.
    if (marks_.empty()) {
        return;
    }
    // A mark also goes when its problem was mended elsewhere (a missing start
    // card laid before an end card).
    std::vector<std::size_t> rowsWithProblems;
    for (const ProgramProblem& problem : ProgramCheck::check(model_.programRows())) {
        rowsWithProblems.push_back(problem.row);
    }
    auto changed = [this, &rowsWithProblems](const Mark& mark) {
        return !model_.isOnField(mark.card.get()) || model_.rowOf(mark.card.get()) != mark.row ||
               mark.card->getValue() != mark.value ||
               (!mark.fromBoard && std::find(rowsWithProblems.begin(), rowsWithProblems.end(),
                                             static_cast<std::size_t>(mark.row)) == rowsWithProblems.end());
    };
    // erase returns the next mark, so the iterator advances only when a mark stays.
    for (auto it = marks_.begin(); it != marks_.end();) {
        if (changed(*it)) {
            it->frame->removeFromParent();
            it = marks_.erase(it);
        } else {
            ++it;
        }
    }
    if (marks_.empty()) {
        removeMessage();
    }
}

void ProblemMarks::clear() {
    for (Mark& mark : marks_) {
        mark.frame->removeFromParent();
    }
    marks_.clear();
    removeMessage();
}

void ProblemMarks::removeMessage() {
    if (message_) {
        message_->removeFromParent();
        message_ = nullptr;
    }
    if (messageBack_) {
        messageBack_->removeFromParent();
        messageBack_ = nullptr;
    }
}

void ProblemMarks::scrollIntoView(CardSprite* card) {
    FieldScrollView* view = model_.getFieldView();
    if (!view || !card->getParent()) {
        return;
    }
    // Moves the card's row to the middle of the view, as far as the field goes.
    const engine::Size viewSize = view->getViewSize();
    const Vec2 middle = view->convertToWorldSpace(Vec2(viewSize.width / 2, viewSize.height / 2));
    const Vec2 at = card->getParent()->convertToWorldSpace(card->getPosition());
    Vec2 offset = view->getScrollOffset();
    // Only y changes: the gap between the view's middle and the card is added to the offset, then
    // clamped. For example, a middle.y of 400 and a card at 250 add 150, which is then held
    // between the lowest and highest offsets.
    offset.y = std::clamp(offset.y + (middle.y - at.y), view->lowestOffset().y, view->highestOffset().y);
    view->setScrollOffset(offset, false);
}
