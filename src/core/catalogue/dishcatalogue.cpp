/*
 * Holds the three fixed dish lists, Japanese, Western and Chinese-and-other, and answers look-ups
 * by list index and 1-based position. Each dish carries its name and the ascending nutrient-group
 * digits it counts toward. Every look-up goes through list(), which maps an index to its array and
 * any other index to an empty span, so count, at and positionOf give 0, nullptr and 0 for an
 * unknown list instead of reading out of range. find tries the lists in order and returns the
 * first match.
 */
#include "core/catalogue/dishcatalogue.h"

#include <array>
#include <span>

namespace nibnib {
namespace {

// The trailing numbers are the 1-based positions that at() and picturePath use; reordering entries
// changes which position and picture each dish has.
constexpr std::array<Dish, 30> Japanese{{
    {u"ごはん", u"6"},            // 1
    {u"みそしる", u"34"},         // 2
    {u"焼き魚", u"3"},            // 3
    {u"ちゃわんむし", u"134"},    // 4
    {u"たこ焼き", u"356"},        // 5
    {u"なべやき", u"123456"},     // 6
    {u"すきやき", u"1235"},       // 7
    {u"ざるそば", u"6"},          // 8
    {u"卵焼き", u"35"},           // 9
    {u"しゃぶしゃぶ", u"1235"},   // 10
    {u"冷奴", u"13"},             // 11
    {u"てんぷら", u"1356"},       // 12
    {u"おでん", u"13456"},        // 13
    {u"お好み焼き", u"13456"},    // 14
    {u"串かつ", u"356"},          // 15
    {u"ふろふき大根", u"13"},     // 16
    {u"煮豆", u"1236"},           // 17
    {u"肉じゃが", u"1356"},       // 18
    {u"おにぎり", u"346"},        // 19
    {u"すし", u"346"},            // 20
    {u"親子丼", u"136"},          // 21
    {u"かつ丼", u"356"},          // 22
    {u"天丼", u"356"},            // 23
    {u"うな重", u"356"},          // 24
    {u"和風ハンバーグ", u"1235"}, // 25
    {u"角煮", u"135"},            // 26
    {u"黒豆", u"6"},              // 27
    {u"お茶", u"1"},              // 28
    {u"法れん草おひたし", u"23"}, // 29
    {u"芋の煮ころがし", u"346"},  // 30
}};

constexpr std::array<Dish, 25> Western{{
    {u"カレーライス", u"12356"},     // 1
    {u"とんかつ", u"1356"},          // 2
    {u"目玉焼き", u"135"},           // 3
    {u"ビーフステーキ", u"235"},     // 4
    {u"オムレツ", u"135"},           // 5
    {u"エビフライ", u"135"},         // 6
    {u"ローストチキン", u"235"},     // 7
    {u"ピッツァ", u"236"},           // 8
    {u"グラタン", u"123456"},        // 9
    {u"コンソメスープ", u"123"},     // 10
    {u"ハンバーグ", u"235"},         // 11
    {u"ナポリタン", u"12356"},       // 12
    {u"ミートソース", u"1356"},      // 13
    {u"クリームシチュー", u"12345"}, // 14
    {u"ビーフシチュー", u"1235"},    // 15
    {u"サンドイッチ", u"1356"},      // 16
    {u"ポタージュスープ", u"1456"},  // 17
    {u"コーンスープ", u"145"},       // 18
    {u"フライドチキン", u"356"},     // 19
    {u"クロワッサン", u"56"},        // 20
    {u"ポテト", u"56"},              // 21
    {u"サーモン", u"356"},           // 22
    {u"トマトサラダ", u"125"},       // 23
    {u"ミックスサラダ", u"12356"},   // 24
    {u"パン", u"56"},                // 25
}};

constexpr std::array<Dish, 29> ChineseAndOther{{
    {u"ラーメン", u"13456"},      // 1
    {u"しゅうまい", u"135"},      // 2
    {u"餃子", u"12356"},          // 3
    {u"海老チリ", u"135"},        // 4
    {u"マーボ豆腐", u"135"},      // 5
    {u"チャーハン", u"12356"},    // 6
    {u"肉まん", u"1356"},         // 7
    {u"春巻き", u"1356"},         // 8
    {u"酢豚", u"1235"},           // 9
    {u"かに爪フライ", u"356"},    // 10
    {u"杏仁豆腐", u"16"},         // 11
    {u"中華スープ", u"1345"},     // 12
    {u"ジュース", u"16"},         // 13
    {u"コーラ", u"6"},            // 14
    {u"チーズケーキ", u"456"},    // 15
    {u"だんご", u"6"},            // 16
    {u"プリン", u"346"},          // 17
    {u"アイスクリーム", u"346"},  // 18
    {u"ショートケーキ", u"1356"}, // 19
    {u"ホットドッグ", u"1356"},   // 20
    {u"ハンバーガ", u"1356"},     // 21
    {u"ホットケーキ", u"3456"},   // 22
    {u"おはぎ", u"6"},            // 23
    {u"チョコパフェ", u"36"},     // 24
    {u"カップメン", u"356"},      // 25
    {u"牛乳", u"4"},              // 26
    {u"どらやき", u"356"},        // 27
    {u"たいやき", u"356"},        // 28
    {u"ヨーグルト", u"4"},        // 29
}};

std::span<const Dish> list(int index)
{
    switch (index) {
    case 0:
        return Japanese;
    case 1:
        return Western;
    case 2:
        return ChineseAndOther;
    default:
        return {};
    }
}

} // namespace

namespace DishCatalogue {

// Uses the same indices as list(); any other index gives an empty view.
QStringView heading(int listIndex)
{
    switch (listIndex) {
    case 0:
        return u"和風";
    case 1:
        return u"洋風";
    case 2:
        return u"中華風/その他";
    default:
        return {};
    }
}

int count(int listIndex)
{
    return int(list(listIndex).size());
}

const Dish* at(int listIndex, int position)
{
    const auto dishes = list(listIndex);
    // Position 0, a negative one or one past the end gives nullptr; for the Western list, 25 is
    // the last valid position.
    return position >= 1 && position <= int(dishes.size()) ? &dishes[position - 1] : nullptr;
}

int positionOf(int listIndex, QStringView name)
{
    const auto dishes = list(listIndex);
    // A linear search with exact comparison, so a name that differs in any character gives 0.
    for (size_t i = 0; i < dishes.size(); ++i) {
        if (dishes[i].name == name)
            return int(i) + 1;
    }
    return 0;
}

// A name in several lists resolves to the first; no match leaves DishRef as default, list -1, so
// found() is false.
DishRef find(QStringView name)
{
    for (int l = 0; l < DishListCount; ++l) {
        if (const int p = positionOf(l, name))
            return {l, p};
    }
    return {};
}

QString picturePath(int listIndex, int position)
{
    // The position is zero-padded to two digits: list 1, position 7 gives
    // ":/pictures/dish/1-07.png".
    return QStringLiteral(":/pictures/dish/%1-%2.png").arg(listIndex).arg(position, 2, 10, QLatin1Char('0'));
}

} // namespace DishCatalogue
} // namespace nibnib
