#pragma once
// The 86 foods, addressed by 1-based catalogue position.

#include <QString>
#include <QStringView>

namespace nibnib {

struct Food
{
    QStringView name;
    int group; // 1 to 6
};

namespace FoodCatalogue {
int count();
// Food at a 1-based position; nullptr outside 1..count().
const Food* at(int position);
// 1-based position of the food with this exact name, 0 when there is none.
int positionOf(QStringView name);
// Resource path of the food's picture.
QString picturePath(int position);
} // namespace FoodCatalogue

} // namespace nibnib
