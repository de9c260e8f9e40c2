#pragma once
#include "core/Hue.h"
#include "platform/Canvas.h"

namespace tarvex {

// The RGB value of each hue on the chart page.
constexpr Rgb RgbOf(Hue hue) {
  switch (hue) {
    case Hue::Blue:
      return {0, 0, 255};
    case Hue::Red:
      return {255, 0, 0};
    case Hue::Violet:
      return {170, 10, 240};
    case Hue::Green:
      return {10, 128, 20};
    case Hue::Orange:
      return {240, 200, 20};
    case Hue::LightGreen:
      return {9, 186, 38};
    case Hue::BrightGreen:
      return {10, 240, 50};
    case Hue::Olive:
      return {188, 168, 26};
    case Hue::DarkRed:
      return {150, 15, 0};
  }
  return {};
}

}  // namespace tarvex
