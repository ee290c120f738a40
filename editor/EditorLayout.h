#pragma once

// Layout measures of the editor screen that several of its parts place
// themselves by (points in the design size).
struct EditorLayout {
    // The card tray down the left edge; the field starts where it ends.
    static constexpr float trayWidth = 275;
    // The settings bar along the bottom when it is open.
    static constexpr float settingsBarHeight = 96;
};
