#pragma once

namespace tarvex {

// The colours an indicator's panel draws its lines and legend texts in. An indicator names its
// colours; the chart decides the RGB value of each (chart/Palette.h).
enum class Hue { Blue, Red, Violet, Green, Orange, LightGreen, BrightGreen, Olive, DarkRed };

}  // namespace tarvex
