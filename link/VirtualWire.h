#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The line between the send worker and the board drawn on screen: the worker
// pushes what it writes with the moment it wrote it, the main thread takes it
// all at its next frame. An open marks where a new transfer begins, so the
// board on screen can re-anchor its clock to the writer's.
class VirtualWire {
  public:
    enum class Kind { opened, byte };
    struct Item {
        Kind kind = Kind::byte;
        std::uint8_t byte = 0;
        // Writer's clock, microseconds.
        std::int64_t at = 0;
        // For opened: the code target of the transfer (0 jam, 1 latte).
        int target = 0;
    };
    // A send is a few thousand bytes; far more means nobody is reading, and
    // the oldest are dropped rather than growing without end.
    static constexpr std::size_t kMaxPending = 1 << 16;

    void push(Item item);
    // Called on the writer's thread when an item arrives on an empty wire, so
    // whoever runs the board can wake up; null for none.
    // owner names who runs the board now: a newer editor takes the wire over
    // before the older one is gone, and the older one's detach then leaves it be.
    void setOnArrival(std::function<void()> onArrival, const void* owner);
    // Clears the wake-up and answering when owner is still the one that set them.
    void detach(const void* owner);
    std::vector<Item> takeAll();
    void clear();
    std::size_t dropped() const;

    // The way back: what the board on screen prints, for the transfer to read.
    // Only a board that is run while the transfer waits can answer; whoever
    // runs it says so (answering), otherwise the transfer keeps its fixed pauses.
    void setAnswering(bool answering);
    bool answering() const;
    void pushReply(const std::string& bytes);
    std::string takeReplies();

  private:
    mutable std::mutex mutex_;
    std::deque<Item> items_;
    std::function<void()> onArrival_;
    const void* owner_ = nullptr;
    std::size_t dropped_ = 0;
    bool answering_ = false;
    std::string replies_;
};
