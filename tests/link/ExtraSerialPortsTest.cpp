// Port paths named in the environment, such as a virtual board on a
// pseudo-terminal, join the system's listing.
#include "link/ExtraSerialPorts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "link/FennickCardSerialManager.h"
#include "link/SystemSerialBackend.h"
#include "link/VirtualBoardPort.h"
#include "link/testing/PseudoTerminal.h"

namespace {

using Ports = std::vector<SerialPortInfo>;

TEST(ExtraSerialPorts, ListedOnceInOrderWhilePresentAfterTheSystemsPorts) {
    const std::set<std::string> present = {"/dev/pts/3", "/dev/pts/4", "/dev/ttyUSB0"};
    const auto exists = [&](const std::string& path) { return present.count(path) > 0; };
    const SerialPortInfo usb{"/dev/ttyUSB0", "CP2102"};
    struct Case {
        const char* list;
        Ports system;
        Ports expected;
    };
    const Case cases[] = {
        {"/dev/pts/3", {}, {{"/dev/pts/3", "Virtual board"}}},
        {"/dev/pts/4:/dev/pts/3",
         {usb},
         {usb, {"/dev/pts/4", "Virtual board"}, {"/dev/pts/3", "Virtual board"}}},
        // Empty parts, a path named twice, and a gone path.
        {"::/dev/pts/3::/dev/pts/3:/dev/pts/9:", {}, {{"/dev/pts/3", "Virtual board"}}},
        // A path the system lists already keeps the system's description.
        {"/dev/ttyUSB0:/dev/pts/3", {usb}, {usb, {"/dev/pts/3", "Virtual board"}}},
        {"", {usb}, {usb}},
        {"/dev/pts/9", {}, {}},
    };
    for (const Case& c : cases) {
        Ports ports = c.system;
        ExtraSerialPorts::append(ports, c.list, exists);
        EXPECT_EQ(ports, c.expected) << c.list;
    }
}

// Sets the variable for one test and puts the old value back.
class ExtraPortsVariable {
  public:
    explicit ExtraPortsVariable(const std::string& value) {
        if (const char* old = std::getenv(ExtraSerialPorts::variableName)) {
            saved_ = old;
        }
        ::setenv(ExtraSerialPorts::variableName, value.c_str(), 1);
    }
    ~ExtraPortsVariable() {
        if (saved_) {
            ::setenv(ExtraSerialPorts::variableName, saved_->c_str(), 1);
        } else {
            ::unsetenv(ExtraSerialPorts::variableName);
        }
    }

  private:
    std::optional<std::string> saved_;
};

Ports virtualBoards(const Ports& ports) {
    Ports found;
    for (const SerialPortInfo& port : ports) {
        if (port.description == "Virtual board") {
            found.push_back(port);
        }
    }
    return found;
}

TEST(ExtraSerialPorts, TheSystemBackendListsOpensAndWritesAVirtualBoard) {
    auto board = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(board->isOpen());
    const std::string path = board->slavePath();
    ExtraPortsVariable variable(path + ":/nonexistent/fennick-port:" + path);
    SystemSerialBackend backend;
    const std::optional<Ports> listed = backend.listPorts();
    ASSERT_TRUE(listed.has_value()) << "the system's listing failed";
    EXPECT_EQ(virtualBoards(*listed), (Ports{{path, "Virtual board"}}));

    ASSERT_EQ(backend.openPort(path), SerialOpenStatus::opened);
    ASSERT_TRUE(backend.writeByte('A'));
    EXPECT_EQ(board->read(1), "A");
}

TEST(ExtraSerialPorts, RepeatedSearchesKeepOneEntryAndDropAGoneBoard) {
    auto* manager = FennickCardSerialManager::getInstance();
    manager->init();  // the system backend
    auto first = std::make_unique<PseudoTerminal>();
    auto second = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(first->isOpen() && second->isOpen());
    ExtraPortsVariable variable(first->slavePath() + ":" + second->slavePath());
    const auto names = [&] {
        std::vector<std::string> result;
        for (FennickCardSerialData* port : manager->ports) {
            // The board on screen, always listed last, is not one of the extra ports.
            if (port->portDescription == "Virtual board" && !VirtualBoardPort::isVirtual(port->portName)) {
                result.push_back(port->portName);
            }
        }
        return result;
    };

    ASSERT_TRUE(manager->searchPorts(nullptr));
    ASSERT_TRUE(manager->searchPorts(nullptr));
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(names(), (std::vector<std::string>{first->slavePath(), second->slavePath()}));
    // The user picks the second board; the first one goes away.
    const std::string secondPath = second->slavePath();
    for (std::size_t i = 0; i < manager->ports.size(); ++i) {
        if (manager->ports.at(i)->portName == secondPath) {
            manager->selectedIndex = static_cast<std::int32_t>(i);
        }
    }
    first.reset();
    ASSERT_TRUE(manager->searchPorts(nullptr));
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(names(), std::vector<std::string>{secondPath});
    ASSERT_GE(manager->selectedIndex, 0);
    EXPECT_EQ(manager->ports.at(static_cast<std::size_t>(manager->selectedIndex))->portName, secondPath);
    manager->init();
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace
