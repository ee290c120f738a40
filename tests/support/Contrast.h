#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Color4B.h"
#include "engine/core/Rect.h"
#include "engine/testing/HeadlessHarness.h"

namespace contrast {

// Relative luminance of an sRGB colour, as the web's contrast rules define it.
inline double luminance(const engine::Color4B& c) {
    auto channel = [](uint8_t value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double ratio(const engine::Color4B& a, const engine::Color4B& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextMeasure {
    int textPixels = 0;
    // Contrast of the text's strokes (the 90th percentile over the pixels
    // the text changed, so antialiased edges do not count) with what lay
    // under each of them.
    double strokeContrast = 0;
};

// Draws the screen without and with a text (showText(false / true)) and
// compares, point by point inside area, what the text changed.
inline TextMeasure measureText(engine::HeadlessHarness& harness, const engine::Rect& area,
                               const std::function<void(bool)>& showText) {
    showText(false);
    harness.stepFrames(1);
    auto without = harness.captureFrame();
    showText(true);
    harness.stepFrames(1);
    auto with = harness.captureFrame();
    std::vector<double> ratios;
    for (float y = area.getMinY(); y < area.getMaxY(); y += 1) {
        for (float x = area.getMinX(); x < area.getMaxX(); x += 1) {
            const engine::Color4B under = harness.pixelAt(without, x, y);
            const engine::Color4B text = harness.pixelAt(with, x, y);
            if (under.r != text.r || under.g != text.g || under.b != text.b) {
                ratios.push_back(ratio(under, text));
            }
        }
    }
    TextMeasure measure;
    measure.textPixels = static_cast<int>(ratios.size());
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        measure.strokeContrast = ratios[ratios.size() * 9 / 10];
    }
    return measure;
}

}  // namespace contrast
