#pragma once

namespace engine {

// How the design area is fitted into the window. Only showing all of it is
// used: uniformly scaled, centred, with bars where the aspects differ.
enum class ResolutionPolicy { SHOW_ALL = 2 };

}  // namespace engine
