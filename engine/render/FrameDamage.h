#pragma once

#include <vector>

#include "engine/render/DrawCommand.h"

namespace engine {

// Which output pixels differ between two frames, from the calls that drew
// them. The calls common to both, in the same order, draw the same pixels;
// so a pixel that none of the other calls touches is the same in both frames.
// The common calls are found as a shortest edit script (Myers' diff).
class FrameDamage {
  public:
    // Rectangles (viewport pixels) covering every pixel the frames may differ
    // in, a few at most; empty when the frames are the same. False when the
    // change covers so much of the screen, or is so scattered, that drawing
    // the whole frame costs no more.
    static bool changedRects(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                             int screenWide, int screenHigh, std::vector<SDL_Rect>& rects);

    // More edits than this between two frames: the frame is drawn whole.
    static constexpr int kMaxEdits = 400;
    // Rectangles kept apart at most; more are joined.
    static constexpr int kMaxRects = 8;
    // Above this share of the screen the frame is drawn whole.
    static constexpr double kMaxShare = 0.5;

  private:
    // Marks in keptBefore/keptAfter the calls common to both lists; false when
    // they differ by more than kMaxEdits.
    static bool findCommonCalls(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                                std::vector<bool>& keptBefore, std::vector<bool>& keptAfter);
    static void joinRects(std::vector<SDL_Rect>& rects);
    // Widens the rectangles over every call of calls that depends on the
    // clip and lies partly inside one.
    static void takeInWholeCalls(const std::vector<DrawCommand>& calls, std::vector<SDL_Rect>& rects);
};

}  // namespace engine
