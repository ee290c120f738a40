/*
 * Works out where two frames' pixels differ from the lists of calls that drew them. changedRects
 * has findCommonCalls mark the calls both frames share, collects the footprints of every unmarked
 * call from either frame and merges them with joinRects. takeInWholeCalls then grows any rectangle
 * that cuts through a clip-dependent call of the new frame, and the summed area is weighed against
 * a share of the screen. findCommonCalls trims the matching start and end and runs a greedy diff
 * on the middle, keeping each round's reach so the path can be walked back.
 */
#include "engine/render/FrameDamage.h"

#include <algorithm>

namespace engine {

namespace {

long long areaOf(const SDL_Rect& rect) {
    return static_cast<long long>(rect.w) * rect.h;
}

SDL_Rect unionOf(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both{};
    SDL_UnionRect(&a, &b, &both);
    return both;
}

long long overlapOf(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect common{};
    return SDL_IntersectRect(&a, &b, &common) ? areaOf(common) : 0;
}

// Beyond this many rectangles they are simply boxed together.
constexpr std::size_t kMaxRectsToPair = 64;

}  // namespace

bool FrameDamage::changedRects(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                               int screenWide, int screenHigh, std::vector<SDL_Rect>& rects) {
    rects.clear();
    std::vector<bool> keptBefore;
    std::vector<bool> keptAfter;
    if (!findCommonCalls(before, after, keptBefore, keptAfter)) {
        return false;
    }
    const auto addChanged = [&rects](const std::vector<DrawCommand>& calls, const std::vector<bool>& kept) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const SDL_Rect& footprint = calls[i].footprint;
            // Empty footprints are skipped, so calls entirely off screen or outside their clip add
            // nothing.
            if (!kept[i] && footprint.w > 0 && footprint.h > 0) {
                rects.push_back(footprint);
            }
        }
    };
    addChanged(before, keptBefore);
    addChanged(after, keptAfter);
    joinRects(rects);
    takeInWholeCalls(after, rects);
    long long changed = 0;
    for (const SDL_Rect& rect : rects) {
        changed += areaOf(rect);
    }
    // Rectangles may still overlap, so the sum can only overstate the area. Example: an 800 by 600
    // screen allows up to 240000 changed pixels.
    return static_cast<double>(changed) <= kMaxShare * static_cast<double>(screenWide) * screenHigh;
}

bool FrameDamage::findCommonCalls(const std::vector<DrawCommand>& before,
                                  const std::vector<DrawCommand>& after, std::vector<bool>& keptBefore,
                                  std::vector<bool>& keptAfter) {
    const int beforeCount = static_cast<int>(before.size());
    const int afterCount = static_cast<int>(after.size());
    keptBefore.assign(before.size(), false);
    keptAfter.assign(after.size(), false);
    // Most frames differ in a few calls between a long common start and end.
    int start = 0;
    while (start < beforeCount && start < afterCount && before[start].drawsTheSameAs(after[start])) {
        keptBefore[start] = keptAfter[start] = true;
        ++start;
    }
    int beforeEnd = beforeCount;
    int afterEnd = afterCount;
    while (beforeEnd > start && afterEnd > start &&
           before[beforeEnd - 1].drawsTheSameAs(after[afterEnd - 1])) {
        --beforeEnd;
        --afterEnd;
        keptBefore[beforeEnd] = keptAfter[afterEnd] = true;
    }
    const int n = beforeEnd - start;
    const int m = afterEnd - start;
    if (n == 0 || m == 0) {
        // With one side empty, the middle is only deletions or only insertions: n + m edits in
        // all.
        return n + m <= kMaxEdits;
    }
    // Myers' greedy search: furthest[k] is the furthest x reached on diagonal
    // k = x - y with d edits; trace keeps it per d to walk the script back.
    const int maxEdits = std::min(n + m, kMaxEdits);
    // The offset maps diagonals -d-1 to d+1 onto indices 0 to 2*maxEdits+2, the vector's last
    // slot.
    const int offset = maxEdits + 1;
    std::vector<int> furthest(static_cast<std::size_t>(2 * maxEdits + 3), 0);
    std::vector<std::vector<int>> trace;
    const auto same = [&](int x, int y) { return before[start + x].drawsTheSameAs(after[start + y]); };
    int edits = -1;
    for (int d = 0; d <= maxEdits && edits < 0; ++d) {
        // Saved before round d, so trace[d] holds the reach after d - 1 edits, which is what the
        // walk back from round d reads.
        trace.push_back(furthest);
        for (int k = -d; k <= d; k += 2) {
            // Step down from diagonal k+1 (an inserted call of after) when it reached further,
            // else right from k-1 (a deleted call of before); at the edges of the band only one
            // move exists.
            int x = (k == -d || (k != d && furthest[offset + k - 1] < furthest[offset + k + 1]))
                        ? furthest[offset + k + 1]
                        : furthest[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            furthest[offset + k] = x;
            // Example: before A B C and after A X C leave B against X once trimmed; no round
            // before d = 2 reaches (1, 1), so B and X both stay unkept.
            if (x >= n && y >= m) {
                edits = d;
                break;
            }
        }
    }
    if (edits < 0) {
        return false;
    }
    int x = n;
    int y = m;
    // Walking back, each round's run of equal calls is marked kept before stepping to the previous
    // diagonal; at d = 0 the initial zeros point to (0, -1), so the opening run is marked down to
    // the start.
    for (int d = edits; d >= 0; --d) {
        const std::vector<int>& reached = trace[static_cast<std::size_t>(d)];
        const int k = x - y;
        const int previousK =
            (k == -d || (k != d && reached[offset + k - 1] < reached[offset + k + 1])) ? k + 1 : k - 1;
        const int previousX = reached[offset + previousK];
        const int previousY = previousX - previousK;
        while (x > previousX && y > previousY) {
            --x;
            --y;
            keptBefore[start + x] = keptAfter[start + y] = true;
        }
        x = previousX;
        y = previousY;
    }
    return true;
}

void FrameDamage::takeInWholeCalls(const std::vector<DrawCommand>& calls, std::vector<SDL_Rect>& rects) {
    // A widened rectangle may reach further calls: until nothing changes.
    bool widened = true;
    while (widened) {
        widened = false;
        for (const DrawCommand& call : calls) {
            if (!call.dependsOnClip()) {
                continue;
            }
            for (SDL_Rect& rect : rects) {
                SDL_Rect common{};
                // Only a call that a rectangle cuts partly is taken in; one wholly inside or
                // wholly outside needs no change.
                if (SDL_IntersectRect(&rect, &call.footprint, &common) &&
                    areaOf(common) != areaOf(call.footprint)) {
                    rect = unionOf(rect, call.footprint);
                    widened = true;
                }
            }
        }
        if (widened) {
            // Widened rectangles may now overlap or be too many, so they are joined again before
            // the next pass.
            joinRects(rects);
        }
    }
}

void FrameDamage::joinRects(std::vector<SDL_Rect>& rects) {
    if (rects.size() > kMaxRectsToPair) {
        SDL_Rect box = rects.front();
        for (const SDL_Rect& rect : rects) {
            box = unionOf(box, rect);
        }
        rects.assign(1, box);
        return;
    }
    // Join the pair whose box wastes least, while that waste is small (a
    // moved picture's old and new places) or there are too many rectangles.
    while (rects.size() > 1) {
        std::size_t bestI = 0;
        std::size_t bestJ = 1;
        double bestRatio = 0;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // The ratio compares the pair's box with the area the two actually cover. Example:
                // two 10 by 10 squares 10 apart in a row give a 30 by 10 box over 200 covered
                // pixels, a ratio of 1.5, so they stay apart unless more than kMaxRects remain.
                const long long covered = areaOf(rects[i]) + areaOf(rects[j]) - overlapOf(rects[i], rects[j]);
                const double ratio =
                    static_cast<double>(areaOf(unionOf(rects[i], rects[j]))) / static_cast<double>(covered);
                if ((i == 0 && j == 1) || ratio < bestRatio) {
                    bestRatio = ratio;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        if (bestRatio > 1.25 && rects.size() <= static_cast<std::size_t>(kMaxRects)) {
            break;
        }
        rects[bestI] = unionOf(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

}  // namespace engine
