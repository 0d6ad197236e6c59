#pragma once
// The 84 dishes of the best menu, in three lists by style of cooking.

#include <QString>
#include <QStringView>

namespace nibnib {

struct Dish
{
    QStringView name;
    QStringView groups; // ascending group digits, e.g. u"12356"
};

inline constexpr int DishListCount = 3;

struct DishRef
{
    int list = -1;    // 0 to 2, -1 when not found
    int position = 0; // 1-based
    bool found() const { return list >= 0; }
};

namespace DishCatalogue {
// Heading of list 0 "和風", 1 "洋風", 2 "中華風/その他".
QStringView heading(int list);
int count(int list);
// Dish at a 1-based position in a list; nullptr when there is none.
const Dish* at(int list, int position);
// 1-based position of the dish with this exact name in one list, 0 when there is none.
int positionOf(int list, QStringView name);
// The dish with this exact name, trying lists 0, 1 and 2 in this order.
DishRef find(QStringView name);
QString picturePath(int list, int position);
} // namespace DishCatalogue

inline bool dishHasGroup(QStringView groups, int digit)
{
    return groups.contains(QChar(u'0' + digit));
}

} // namespace nibnib
