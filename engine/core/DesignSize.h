#pragma once

namespace engine {

// The size in points every screen is laid out for; the window shows it
// scaled to fit, so layouts never ask the real window size.
inline constexpr float designWidth = 1024;
inline constexpr float designHeight = 768;

}  // namespace engine
