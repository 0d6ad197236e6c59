/*
 * Reduces a picture to a 24 x 24 print and compares two prints by their mean absolute channel
 * difference.
 */
#include "tools/picturerenderer/likeness.h"

#include <QPainter>

#include <cstdlib>

namespace picturerenderer {

QImage likenessPrint(const QImage& picture)
{
    QImage print(24, 24, QImage::Format_RGB32);
    // The white fill shows through transparent parts, so those parts compare as white. Stretching
    // ignores the aspect ratio.
    print.fill(Qt::white);
    QPainter p(&print);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(0, 0, picture.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return print;
}

double likenessDistance(const QImage& printA, const QImage& printB)
{
    qint64 sum = 0;
    for (int y = 0; y < printA.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(printA.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(printB.constScanLine(y));
        for (int x = 0; x < printA.width(); ++x) {
            sum += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                   std::abs(qBlue(a[x]) - qBlue(b[x]));
        }
    }
    // Both prints must be the same size, as likenessPrint makes them; 24 x 24 x 3 = 1728 channel
    // values are averaged.
    return double(sum) / (printA.width() * printA.height() * 3);
}

} // namespace picturerenderer
