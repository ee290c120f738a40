#include "link/FennickCardSerialManager.h"

#include <set>

#include "link/SystemSerialBackend.h"
#include "link/VirtualBoardPort.h"

FennickCardSerialManager* FennickCardSerialManager::getInstance() {
    // Deliberately never freed and not autoreleased: it may first be reached
    // from a worker thread (the autorelease pool belongs to the main thread),
    // and detached workers may still use it while the process exits.
    static FennickCardSerialManager* const instance = [] {
        auto* manager = new FennickCardSerialManager();
        manager->init();
        return manager;
    }();
    return instance;
}

bool FennickCardSerialManager::init() {
    selectedIndex = 0;
    ports.clear();
    setBackend(std::make_shared<VirtualBoardPort>(std::make_shared<SystemSerialBackend>()));
    return true;
}

bool FennickCardSerialManager::searchPorts(const std::function<void(bool)>& done) {
    std::optional<std::vector<SerialPortInfo>> found = listPorts();
    if (found) {
        applyPortList(*found);
    }
    if (done) {
        done(found.has_value());
    }
    return found.has_value();
}

std::optional<std::vector<SerialPortInfo>> FennickCardSerialManager::listPorts() {
    return backend()->listPorts();
}

void FennickCardSerialManager::applyPortList(const std::vector<SerialPortInfo>& found) {
    std::string chosen;
    std::vector<std::string> before;
    for (const FennickCardSerialData* record : ports) {
        before.push_back(record->portName);
    }
    if (selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < ports.size()) {
        chosen = ports.at(static_cast<std::size_t>(selectedIndex))->portName;
    }
    engine::Vector<FennickCardSerialData*> fresh;
    std::set<std::string> seen;
    std::int32_t newIndex = 0;
    for (const SerialPortInfo& info : found) {
        if (info.name.empty() || !seen.insert(info.name).second) {
            continue;
        }
        FennickCardSerialData* record = FennickCardSerialData::create(info.name, info.description);
        if (info.name == chosen) {
            newIndex = static_cast<std::int32_t>(fresh.size());
        }
        fresh.pushBack(record);
    }
    std::vector<std::string> after;
    for (const FennickCardSerialData* record : fresh) {
        after.push_back(record->portName);
    }
    ports = std::move(fresh);
    selectedIndex = static_cast<std::int32_t>(
        VirtualBoardPort::preferNewRealPort(before, after, static_cast<std::size_t>(newIndex)));
    markChosenConnected();
}

void FennickCardSerialManager::choosePort(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= ports.size()) {
        return;
    }
    selectedIndex = index;
    markChosenConnected();
}

void FennickCardSerialManager::markChosenConnected() {
    for (std::size_t i = 0; i < ports.size(); ++i) {
        ports.at(i)->connected = static_cast<std::int32_t>(i) == selectedIndex;
    }
}

std::optional<std::string> FennickCardSerialManager::usablePortName() const {
    if (selectedIndex < 0 || static_cast<std::size_t>(selectedIndex) >= ports.size()) {
        return std::nullopt;
    }
    const FennickCardSerialData* record = ports.at(static_cast<std::size_t>(selectedIndex));
    if (!record->connected) {
        return std::nullopt;
    }
    return record->portName;
}

SerialOpenStatus FennickCardSerialManager::openSelectedPort() {
    if (selectedIndex < 0 || static_cast<std::size_t>(selectedIndex) >= ports.size()) {
        return SerialOpenStatus::notFound;
    }
    return openPort(ports.at(static_cast<std::size_t>(selectedIndex))->portName);
}

SerialOpenStatus FennickCardSerialManager::openPort(const std::string& portName) {
    return backend()->openPort(portName);
}

bool FennickCardSerialManager::writeByte(std::uint8_t byte) {
    return backend()->writeByte(byte);
}

bool FennickCardSerialManager::prepareLink(const std::function<void(bool)>& done) {
    if (!linkPrepared_.exchange(true) && done) {
        done(true);
    }
    return true;
}

void FennickCardSerialManager::setBackend(std::shared_ptr<SerialBackend> backend) {
    std::lock_guard lock(backendMutex_);
    backend_ = std::move(backend);
}

std::shared_ptr<SerialBackend> FennickCardSerialManager::backend() const {
    std::lock_guard lock(backendMutex_);
    return backend_;
}
