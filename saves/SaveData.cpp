/*
 * init() returns the record to the never-stored state: identifier 0, every text empty.
 */
#include "saves/SaveData.h"

SaveData* SaveData::create() {
    return engine::createObject<SaveData>();
}

bool SaveData::init() {
    identifier = 0;
    title.clear();
    path.clear();
    imagepath.clear();
    modify.clear();
    return true;
}
