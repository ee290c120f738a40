/*
 * Horizontal and vertical text alignment choices, as two scoped enumerations.
 */
#pragma once

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

}  // namespace engine
