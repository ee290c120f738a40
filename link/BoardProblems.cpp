/*
 * Maps the board's error messages to fixed short texts in Japanese and English by exact
 * comparison, falling back to a generic sentence that quotes the message. Also builds a
 * boardRefused problem for a row.
 */
#include "link/BoardProblems.h"

#include <array>

namespace {

struct Words {
    const char* board;
    const char* japanese;
    const char* english;
};

constexpr std::array<Words, 7> words = {{
    {"Syntax error", "ボードが この カードを よめません", "The board cannot read this card"},
    {"Illegal argument", "ボードで つかえない かずです", "The board cannot use this number"},
    {"Not match", "くりかえしの はじめが ありません", "This loop end has no start"},
    {"Line error", "もどる ところが ありません", "The loop has nowhere to go back to"},
    {"Stack overflow", "くりかえしの なかの くりかえしが おおすぎます", "Too many loops inside each other"},
    {"Out of memory", "プログラムが ながすぎて ボードに はいりません",
     "The program is too long for the board"},
    {"Divide by zero", "0 で わりました", "Divided by zero"},
}};

// The match is exact and case-sensitive, so a message with anything after it, such as " in 20",
// finds nothing; callers pass the bare message.
const Words* find(const std::string& boardMessage) {
    for (const Words& entry : words) {
        if (boardMessage == entry.board) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::string BoardProblems::japanese(const std::string& boardMessage) {
    const Words* entry = find(boardMessage);
    return entry ? entry->japanese : "ボードが エラーを だしました: " + boardMessage;
}

std::string BoardProblems::english(const std::string& boardMessage) {
    const Words* entry = find(boardMessage);
    return entry ? entry->english : "The board reported: " + boardMessage;
}

ProgramProblem BoardProblems::forRow(const ProgramRowsView& rows, std::size_t row,
                                     const std::string& boardMessage) {
    ProgramProblem problem;
    problem.kind = ProgramProblem::Kind::boardRefused;
    problem.row = row;
    // A row past the end keeps the default slot and card, and so does a row with no card;
    // otherwise the first slot holding a card is marked.
    if (row < rows.rowCount()) {
        for (std::size_t slot = 0; slot < rows.slotCount(row); ++slot) {
            if (std::optional<StatementCard> card = rows.slotCard(row, slot)) {
                problem.slot = slot;
                problem.card = *card;
                break;
            }
        }
    }
    problem.japanese = japanese(boardMessage);
    problem.english = english(boardMessage);
    return problem;
}
