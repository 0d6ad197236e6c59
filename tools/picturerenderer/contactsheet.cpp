/*
 * Lays the items out as a grid of equal cells on one RGB image and returns it. The shownSize
 * lambda sets both the cell size and each picture's scaled size, so the two always agree. Each
 * picture sits over the checker or the background colour, above its wrapped caption.
 */
#include "tools/picturerenderer/contactsheet.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace picturerenderer {

QImage makeContactSheet(const QList<SheetItem>& items, const QString& textFamily, int zoom,
                        const QColor& background)
{
    // Large pictures (the icon) are shown no larger than 128 pixels times the zoom.
    const auto shownSize = [zoom](const QImage& picture) {
        // boundedTo keeps small pictures at their own size, and larger ones are fitted inside 128
        // x 128 with their aspect kept. For example, 256 x 128 becomes 128 x 64, which is 256 x
        // 128 at zoom 2.
        return picture.size().scaled(picture.size().boundedTo(QSize(128, 128)), Qt::KeepAspectRatio) * zoom;
    };
    int cellW = 0, cellH = 0;
    for (const SheetItem& item : items) {
        cellW = std::max(cellW, shownSize(item.picture).width());
        cellH = std::max(cellH, shownSize(item.picture).height());
    }
    // Adds a 16-pixel margin, with a floor of 110 so that captions have room. The height then adds
    // the 30-pixel caption band and 10 pixels of margin.
    cellW = std::max(cellW + 16, 110);
    const int captionH = 30;
    cellH += captionH + 10;
    // Fills about 2000 pixels of width; for example, 144-pixel cells give 13 columns. With no
    // items, columns is 1 and rows is 0, so the sheet keeps the height of one empty row.
    const int columns = std::max(1, std::min(int(items.size()), 2000 / cellW));
    const int rows = int((items.size() + columns - 1) / columns);

    QImage sheet(columns * cellW, std::max(1, rows) * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(0xee, 0xee, 0xe8));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(textFamily);
    font.setPixelSize(12);
    p.setFont(font);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const int cx = int(i % columns) * cellW, cy = int(i / columns) * cellH;
        const QImage& pic = items.at(i).picture;
        const QSize shown = shownSize(pic);
        // The picture is centred across its cell, and vertically it ends just above the caption
        // band, so shorter pictures sit lower.
        const QRect place(cx + (cellW - shown.width()) / 2, cy + 5 + (cellH - captionH - 10 - shown.height()),
                          shown.width(), shown.height());
        // The given background, or a checker that shows where the picture is transparent.
        if (background.isValid())
            p.fillRect(place, background);
        // The loop condition lets the checker run only when no background is given. Squares are 8
        // pixels and are cut short at the edges.
        for (int ty = 0; ty < place.height() && !background.isValid(); ty += 8) {
            for (int tx = 0; tx < place.width(); tx += 8) {
                const bool dark = ((tx / 8) + (ty / 8)) % 2 == 0;
                p.fillRect(QRect(place.x() + tx, place.y() + ty, std::min(8, place.width() - tx),
                                 std::min(8, place.height() - ty)),
                           dark ? QColor(0xdd, 0xdd, 0xdd) : QColor(0xfa, 0xfa, 0xfa));
            }
        }
        // Smooth filtering is used only when shrinking; enlarged pictures keep hard pixel edges.
        p.drawImage(place, pic.scaled(shown, Qt::IgnoreAspectRatio,
                                      shown.width() < pic.width() ? Qt::SmoothTransformation
                                                                  : Qt::FastTransformation));
        p.setPen(Qt::black);
        p.drawText(QRect(cx, cy + cellH - captionH - 4, cellW, captionH),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, items.at(i).caption);
    }
    return sheet;
}

} // namespace picturerenderer
