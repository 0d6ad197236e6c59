#pragma once
// The designed layout and the stored window place are in twips, fifteen to a pixel.

namespace nibnib {

inline constexpr int TwipsPerPixel = 15;
inline constexpr int twipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}
inline constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

} // namespace nibnib
