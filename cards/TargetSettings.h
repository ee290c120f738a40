#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/CardCode.h"

// The constants and commands of one code target.
struct TargetSettings {
    int32_t defaultDelayMs = 0;
    bool numberedLines = false;
    std::string statementSeparator;
    std::string lineTerminator;
    // Written before the counter's first assignment in a nested repeat loop,
    // whose variable the header does not declare ("var " on latte).
    std::string counterDeclaration;
    CardCode interruptCode;
    CardCode resetCode;
    std::vector<CardCode> headerCodes;
    std::vector<CardCode> footerCodes;
};
