// FennickApps: program the IchigoJam board with picture cards.
#include "app/AppDelegate.h"
#include "app/ProbeLog.h"
#include "saves/SaveDataManager.h"

int main() {
    AppDelegate app;
    // Tests and measuring scripts that drive the program from outside read
    // what it received and showed from this log.
    ProbeLog::installFromEnvironment();
    // Saves are written behind the frames; the last state of every program
    // reaches the disk before the program ends.
    SaveDataManager::getInstance()->writeInBackground();
    const int code = engine::Application::getInstance()->run();
    SaveDataManager::getInstance()->finishWrites();
    return code;
}
