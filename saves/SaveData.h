#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

// One saved program. A record that has never been stored has identifier 0
// and no files.
class SaveData : public engine::Ref {
  public:
    static SaveData* create();
    virtual bool init();

    int32_t identifier = 0;
    std::string title;
    std::string path;       // program file, relative to the writable folder
    std::string imagepath;  // thumbnail, relative to the writable folder
    std::string modify;     // time stamp of the first successful store
};
