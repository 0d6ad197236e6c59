// All pictures on one sheet with their names, to look at them together.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace picturerenderer {

struct SheetItem
{
    QImage picture;
    QString caption;
};

// Lays the items out in rows on a light grey sheet, each picture at "zoom" times its size
// above its caption, on a checker board (transparency shows) or on the given background.
QImage makeContactSheet(const QList<SheetItem>& items, const QString& textFamily, int zoom,
                        const QColor& background);

} // namespace picturerenderer
