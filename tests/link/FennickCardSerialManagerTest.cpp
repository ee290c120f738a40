#include "link/FennickCardSerialManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "link/testing/RecordingSerialBackend.h"

namespace {

struct ListedPort {
    std::string name;
    std::string description;
    bool connected;
    bool operator==(const ListedPort&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ListedPort& port) {
    return out << port.name << " [" << port.description << "]" << (port.connected ? " connected" : "");
}

class FennickCardSerialManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        manager->init();
        manager->setBackend(backend);
    }
    void TearDown() override {
        manager->init();
        engine::AutoreleasePool::getInstance().drain();
    }

    // Searches like the frame loop would see it: the records created during
    // the search lose their autorelease reference at the end of the frame.
    bool search() {
        bool result = manager->searchPorts(nullptr);
        engine::AutoreleasePool::getInstance().drain();
        return result;
    }

    std::vector<ListedPort> listed() const {
        std::vector<ListedPort> result;
        for (FennickCardSerialData* port : manager->ports) {
            result.push_back({port->portName, port->portDescription, port->connected});
        }
        return result;
    }

    FennickCardSerialManager* manager = FennickCardSerialManager::getInstance();
    std::shared_ptr<RecordingSerialBackend> backend = std::make_shared<RecordingSerialBackend>();
};

TEST_F(FennickCardSerialManagerTest, IsOneInstanceForEveryThread) {
    FennickCardSerialManager* fromWorker = nullptr;
    std::thread([&] { fromWorker = FennickCardSerialManager::getInstance(); }).join();
    EXPECT_EQ(fromWorker, manager);
}

TEST_F(FennickCardSerialManagerTest, ASearchListsPortsInOrderWithOnlyTheFirstConnected) {
    backend->setPorts(
        {{"/dev/ttyUSB0", "CP2102 USB to UART Bridge Controller"}, {"/dev/ttyACM0", "IchigoJam"}});
    std::vector<bool> reported;
    EXPECT_TRUE(manager->searchPorts([&](bool ok) { reported.push_back(ok); }));
    engine::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_EQ(listed(),
              (std::vector<ListedPort>{{"/dev/ttyUSB0", "CP2102 USB to UART Bridge Controller", true},
                                       {"/dev/ttyACM0", "IchigoJam", false}}));
    EXPECT_EQ(manager->selectedIndex, 0);
}

TEST_F(FennickCardSerialManagerTest, RepeatedSearchesNeverListAPortTwiceAndDropGonePorts) {
    backend->setPorts({{"/dev/ttyUSB0", "A"}, {"/dev/ttyUSB1", "B"}, {"/dev/ttyUSB0", "A again"}});
    search();
    search();
    EXPECT_EQ(listed(), (std::vector<ListedPort>{{"/dev/ttyUSB0", "A", true}, {"/dev/ttyUSB1", "B", false}}));

    backend->setPorts({{"/dev/ttyUSB1", "B"}, {"/dev/ttyACM0", "C"}});
    search();
    EXPECT_EQ(listed(), (std::vector<ListedPort>{{"/dev/ttyUSB1", "B", true}, {"/dev/ttyACM0", "C", false}}));

    backend->setPorts({});
    search();
    EXPECT_TRUE(manager->ports.empty());
    EXPECT_EQ(manager->selectedIndex, 0);
    EXPECT_FALSE(manager->usablePortName().has_value());
}

TEST_F(FennickCardSerialManagerTest, TheChosenPortStaysChosenWhileItIsListed) {
    backend->setPorts({{"/dev/ttyUSB0", "A"}, {"/dev/ttyUSB1", "B"}, {"/dev/ttyUSB2", "C"}});
    search();
    manager->selectedIndex = 2;

    // A port before it goes away: the choice follows the port, not the index.
    backend->setPorts({{"/dev/ttyUSB1", "B"}, {"/dev/ttyUSB2", "C"}});
    search();
    ASSERT_EQ(manager->selectedIndex, 1);
    EXPECT_EQ(manager->ports.at(1)->portName, "/dev/ttyUSB2");

    // The chosen port itself goes away: back to the first port.
    backend->setPorts({{"/dev/ttyUSB1", "B"}, {"/dev/ttyUSB3", "D"}});
    search();
    EXPECT_EQ(manager->selectedIndex, 0);
    EXPECT_EQ(manager->usablePortName(), "/dev/ttyUSB1");
}

TEST_F(FennickCardSerialManagerTest, AFailedSearchKeepsTheListAndReportsFalse) {
    backend->setPorts({{"/dev/ttyUSB0", "A"}});
    search();
    backend->setListingFails(true);
    std::vector<bool> reported;
    EXPECT_FALSE(manager->searchPorts([&](bool ok) { reported.push_back(ok); }));
    EXPECT_EQ(reported, std::vector<bool>{false});
    EXPECT_EQ(listed(), (std::vector<ListedPort>{{"/dev/ttyUSB0", "A", true}}));
}

TEST_F(FennickCardSerialManagerTest, PortsWithoutANameAreNotListed) {
    backend->setPorts({{"", "nameless"}, {"/dev/ttyUSB0", "A"}});
    search();
    EXPECT_EQ(listed(), (std::vector<ListedPort>{{"/dev/ttyUSB0", "A", true}}));
}

TEST_F(FennickCardSerialManagerTest, OnlyAListedConnectedChoiceIsUsable) {
    backend->setPorts({{"/dev/ttyUSB0", "A"}, {"/dev/ttyUSB1", "B"}});
    EXPECT_FALSE(manager->usablePortName().has_value()) << "no search yet";
    search();
    struct Case {
        std::int32_t selectedIndex;
        std::optional<std::string> usable;
    };
    const Case cases[] = {
        {0, "/dev/ttyUSB0"},
        {1, std::nullopt},  // listed but not connected
        {2, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case& c : cases) {
        manager->selectedIndex = c.selectedIndex;
        EXPECT_EQ(manager->usablePortName(), c.usable) << c.selectedIndex;
    }
}

TEST_F(FennickCardSerialManagerTest, OpenSelectedPortOpensTheChosenNameAndRefusesAChoiceOutsideTheList) {
    backend->setPorts({{"/dev/ttyUSB0", "A"}, {"/dev/ttyUSB1", "B"}});
    search();
    manager->selectedIndex = 1;
    EXPECT_EQ(manager->openSelectedPort(), SerialOpenStatus::opened);
    manager->selectedIndex = 5;
    EXPECT_EQ(manager->openSelectedPort(), SerialOpenStatus::notFound);
    EXPECT_EQ(backend->openedPorts(), std::vector<std::string>{"/dev/ttyUSB1"});

    EXPECT_TRUE(manager->writeByte('x'));
    EXPECT_EQ(backend->bytes(), "x");
}

TEST_F(FennickCardSerialManagerTest, PrepareLinkCompletesAtMostOncePerProcess) {
    int completions = 0;
    bool lastResult = false;
    auto done = [&](bool ok) {
        ++completions;
        lastResult = ok;
    };
    EXPECT_TRUE(manager->prepareLink(done));
    // Whether this first call completed depends on earlier tests in this
    // process; from now on nothing completes any more.
    int afterFirst = completions;
    EXPECT_LE(afterFirst, 1);
    if (afterFirst == 1) {
        EXPECT_TRUE(lastResult);
    }
    EXPECT_TRUE(manager->prepareLink(done));
    EXPECT_TRUE(manager->prepareLink(done));
    manager->init();
    EXPECT_TRUE(manager->prepareLink(done));
    EXPECT_EQ(completions, afterFirst);
}

TEST_F(FennickCardSerialManagerTest, InitEmptiesTheListAndChoosesTheFirstPort) {
    backend->setPorts({{"/dev/ttyUSB0", "A"}, {"/dev/ttyUSB1", "B"}});
    search();
    manager->selectedIndex = 1;
    engine::RefPtr<FennickCardSerialData> kept = manager->ports.at(1);
    manager->init();
    EXPECT_TRUE(manager->ports.empty());
    EXPECT_EQ(manager->selectedIndex, 0);
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the list let go of its records";
}

}  // namespace
