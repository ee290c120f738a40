#pragma once

#include <string>
#include <vector>

#include "editor/CardSprite.h"
#include "editor/FieldModel.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "link/ProgramProblem.h"

// What the check before a send found, shown on the field: a red frame behind
// each card in question, the first of them scrolled into view, and a short
// message at the top of the field in the user's language saying what to
// change. A card's frame goes as soon as the card is changed (moved, given
// another number or taken away) or its problem is mended by another card;
// the message goes with the last frame.
class ProblemMarks {
  public:
    static constexpr int frameTag = 0x6d61;
    static constexpr float frameWidth = 8;

    // host: the editor layer the message goes on (not owned).
    ProblemMarks(engine::Node* host, FieldModel& model);
    ~ProblemMarks();
    ProblemMarks(const ProblemMarks&) = delete;
    ProblemMarks& operator=(const ProblemMarks&) = delete;

    // Replaces any marks with these problems' marks.
    void show(const std::vector<ProgramProblem>& problems);
    // Drops the marks of cards changed since they were marked, and of cards
    // whose problem is gone.
    void refresh();
    void clear();

    bool isMarked(const CardSprite* card) const;
    std::size_t markCount() const { return marks_.size(); }
    // The message shown, or null.
    engine::Label* messageLabel() const { return message_.get(); }

  private:
    struct Mark {
        engine::RefPtr<CardSprite> card;
        int row = -1;
        std::string value;
        engine::RefPtr<engine::LayerColor> frame;
        // The board named it: no check before the send can say it is mended,
        // so it stays until the card itself changes.
        bool fromBoard = false;
    };

    void scrollIntoView(CardSprite* card);
    void removeMessage();

    engine::Node* host_;
    FieldModel& model_;
    std::vector<Mark> marks_;
    engine::RefPtr<engine::Label> message_;
    engine::RefPtr<engine::LayerColor> messageBack_;
};
