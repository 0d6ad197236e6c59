// Telling whether two pictures are the same image, even at different sizes.
#pragma once

#include <QImage>

namespace picturerenderer {

// A small fingerprint of a picture: scaled to 24 x 24 and laid on white.
QImage likenessPrint(const QImage& picture);

// Mean difference of two fingerprints per colour channel, 0 (alike) to 255.
double likenessDistance(const QImage& printA, const QImage& printB);

// Below this distance two pictures count as the same image: a child could not tell them apart.
constexpr double kSameImageDistance = 4.0;

} // namespace picturerenderer
