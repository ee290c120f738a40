#include "link/ProgramRows.h"

ProgramRows::ProgramRows(std::size_t rowCount)
    : rows_(rowCount, std::vector<std::optional<StatementCard>>(1)) {}

void ProgramRows::setCard(std::size_t row, StatementCard card, std::size_t slot) {
    if (row >= rows_.size()) {
        return;
    }
    auto& slots = rows_[row];
    if (slot >= slots.size()) {
        slots.resize(slot + 1);
    }
    slots[slot] = std::move(card);
}

void ProgramRows::clearRow(std::size_t row) {
    if (row < rows_.size()) {
        rows_[row].assign(1, std::nullopt);
    }
}

std::size_t ProgramRows::rowCount() const {
    return rows_.size();
}

std::size_t ProgramRows::slotCount(std::size_t row) const {
    return row < rows_.size() ? rows_[row].size() : 0;
}

std::optional<StatementCard> ProgramRows::slotCard(std::size_t row, std::size_t slot) const {
    if (row >= rows_.size() || slot >= rows_[row].size()) {
        return std::nullopt;
    }
    return rows_[row][slot];
}
