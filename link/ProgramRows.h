#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A card in a program row, as the text generator sees it.
struct StatementCard {
    uint32_t cardSet = 0;
    uint32_t cardIndex = 0;
    std::string value;  // the number typed into an input card; empty otherwise

    bool operator==(const StatementCard&) const = default;
};

// Read-only view of the program: rows top to bottom, each an ordered list of
// slots that hold at most one card. The editor's field offers it; the tests
// and the command-line tool use ProgramRows.
class ProgramRowsView {
  public:
    virtual ~ProgramRowsView() = default;
    virtual std::size_t rowCount() const = 0;
    virtual std::size_t slotCount(std::size_t row) const = 0;
    virtual std::optional<StatementCard> slotCard(std::size_t row, std::size_t slot) const = 0;
};

// Rows kept in memory, one slot per row unless more are set.
class ProgramRows : public ProgramRowsView {
  public:
    static constexpr std::size_t fieldRowCount = 40;

    explicit ProgramRows(std::size_t rowCount = fieldRowCount);

    // Puts card into a slot of row, adding slots up to it; a row past the end
    // is ignored.
    void setCard(std::size_t row, StatementCard card, std::size_t slot = 0);
    void clearRow(std::size_t row);

    std::size_t rowCount() const override;
    std::size_t slotCount(std::size_t row) const override;
    std::optional<StatementCard> slotCard(std::size_t row, std::size_t slot) const override;

  private:
    std::vector<std::vector<std::optional<StatementCard>>> rows_;
};
