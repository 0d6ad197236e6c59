// The teaching content checked against the tables it comes from, not against itself.
#include "core/catalogue/dishcatalogue.h"
#include "core/catalogue/foodcatalogue.h"
#include "core/catalogue/introlayout.h"
#include "core/catalogue/nutrientgroups.h"

#include <QMap>
#include <QSet>
#include <QTest>

using namespace nibnib;

// Each test slot checks the catalogue's tables against literal values, names, counts and positions
// written out here, so an error in a table can't pass by matching itself; the _data slots give one
// row per case.
class CatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupCaptionsKeepTheirMixedWidths_data();
    void groupCaptionsKeepTheirMixedWidths();
    void classesPairTheGroups();
    void foodsPerGroup();
    void foodPositionsAtTheEdges();
    void namesAreUniqueAndFoundByName();
    void dishListsAndLookups_data();
    void dishListsAndLookups();
    void dishGroupSets();
    void introductionSlotsStandInTheirOwnGroupsBox();
};

// One row per nutrient group, digits 1 to 6. The class number pairs the groups: 1 and 2 give class
// 0, 3 and 4 give class 1, and 5 and 6 give class 2. Row 1's intro caption opens with a full-width
// parenthesis and closes with an ASCII one. Row 2's intro caption uses ASCII parentheses on both
// sides.
void CatalogueTest::groupCaptionsKeepTheirMixedWidths_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("quizCaption");
    QTest::addColumn<QString>("introCaption");
    QTest::addColumn<uint>("colour");
    QTest::addColumn<int>("classNumber");
    // Escapes make the widths visible: U+FF08/U+FF09 are full-width parentheses, 0x43 an ASCII C.
    QTest::newRow("1") << 1 << QString::fromUtf16(u"ビタミン\u0043")
                       << QString::fromUtf16(u"その他の野菜・果物\uFF08ビタミン\u0043\uFF09")
                       << QString::fromUtf16(u"ビタミン\uFF08その他の野菜・果物\u0029") << 0x80FF80u << 0;
    QTest::newRow("2") << 2 << QStringLiteral("カロチン")
                       << QString::fromUtf16(u"色の濃い野菜\uFF08カロチン\uFF09")
                       << QString::fromUtf16(u"ビタミン\u0028色の濃い野菜\u0029") << 0x00C000u << 0;
    QTest::newRow("3") << 3 << QStringLiteral("たんぱく質") << QStringLiteral("たんぱく質")
                       << QStringLiteral("たんぱく質") << 0xFF8080u << 1;
    QTest::newRow("4") << 4 << QStringLiteral("無機質") << QStringLiteral("無機質")
                       << QStringLiteral("無機質") << 0xFFC0C0u << 1;
    QTest::newRow("5") << 5 << QStringLiteral("しぼう") << QStringLiteral("しぼう")
                       << QStringLiteral("しぼう") << 0xFFC080u << 2;
    QTest::newRow("6") << 6 << QStringLiteral("炭水化物") << QStringLiteral("炭水化物")
                       << QStringLiteral("炭水化物") << 0xFFFF80u << 2;
}

// Looks the group up by its digit and compares every field with the row. It also checks that
// classOfGroup(digit) agrees with the group's own classNumber, so the two lookups can't drift
// apart.
void CatalogueTest::groupCaptionsKeepTheirMixedWidths()
{
    QFETCH(int, digit);
    QFETCH(QString, shortName);
    QFETCH(QString, quizCaption);
    QFETCH(QString, introCaption);
    QFETCH(uint, colour);
    QFETCH(int, classNumber);
    const NutrientGroup* group = nutrientGroup(digit);
    QVERIFY(group);
    QCOMPARE(group->digit, digit);
    QCOMPARE(group->shortName.toString(), shortName);
    QCOMPARE(group->quizCaption.toString(), quizCaption);
    QCOMPARE(group->introCaption.toString(), introCaption);
    QCOMPARE(group->colour, colour);
    QCOMPARE(group->classNumber, classNumber);
    QCOMPARE(classOfGroup(digit), classNumber);
}

// Checks the edges of both lookups: nutrientGroup is null for 0 and for 7, and nutrientClass is
// null for 3. It also checks the class captions and heading colours, and that the listing order
// puts group 2 ahead of group 1.
void CatalogueTest::classesPairTheGroups()
{
    QVERIFY(!nutrientGroup(0));
    QVERIFY(!nutrientGroup(7));
    QCOMPARE(nutrientClass(0)->quizCaption.toString(), QStringLiteral("おもに体の調子を整える食品"));
    // The two pages spell the body-building class differently.
    QCOMPARE(nutrientClass(1)->quizCaption.toString(), QStringLiteral("おもに体を作る食品"));
    QCOMPARE(nutrientClass(1)->introCaption.toString(), QStringLiteral("おもに体をつくる食品"));
    QCOMPARE(nutrientClass(2)->introCaption.toString(), QStringLiteral("おもにエネルギーのもとになる食品"));
    QCOMPARE(nutrientClass(0)->introHeadingColour, 0x008000u);
    QCOMPARE(nutrientClass(1)->introHeadingColour, 0xFF0000u);
    QCOMPARE(nutrientClass(2)->introHeadingColour, 0xC04000u);
    QVERIFY(!nutrientClass(3));
    // The six ListingOrder entries are copied into a std::array so that a single QCOMPARE checks
    // the whole sequence at once.
    QCOMPARE((std::array<int, 6>{ListingOrder[0], ListingOrder[1], ListingOrder[2], ListingOrder[3],
                                 ListingOrder[4], ListingOrder[5]}),
             (std::array<int, 6>{2, 1, 3, 4, 5, 6}));
}

// Food positions run from 1 to count(), not from 0. Each food's group must lie between 1 and 6 and
// is tallied per group. The names of group 5 foods are collected for the comparison with the
// introduction page.
void CatalogueTest::foodsPerGroup()
{
    QCOMPARE(FoodCatalogue::count(), 86);
    QMap<int, int> perGroup;
    QStringList fat;
    for (int p = 1; p <= FoodCatalogue::count(); ++p) {
        const Food* food = FoodCatalogue::at(p);
        QVERIFY(food);
        QVERIFY2(food->group >= 1 && food->group <= 6, qPrintable(food->name.toString()));
        ++perGroup[food->group];
        if (food->group == 5)
            fat.append(food->name.toString());
    }
    // The counts sum to 29+15+20+9+3+10 = 86, the catalogue's count, so every food is counted in
    // exactly one group.
    QCOMPARE(perGroup, (QMap<int, int>{{1, 29}, {2, 15}, {3, 20}, {4, 9}, {5, 3}, {6, 10}}));
    // The three fat foods are exactly the ones the introduction page shows in the fat box.
    fat.sort();
    QStringList onPage;
    // Keeps the names of the intro slots whose food is in group 5. Both lists are then sorted, so
    // the comparison ignores slot order.
    for (const IntroFoodSlot& slot : IntroLayout::Slots) {
        if (FoodCatalogue::at(slot.position)->group == 5)
            onPage.append(FoodCatalogue::at(slot.position)->name.toString());
    }
    onPage.sort();
    QCOMPARE(fat, onPage);
    QCOMPARE(fat, (QStringList{QStringLiteral("サラダ油"), QStringLiteral("バター"),
                               QStringLiteral("マヨネーズ")}));
}

// at() returns null outside 1..86, including negative positions. The first and last positions,
// plus two in between, are pinned by name and group.
void CatalogueTest::foodPositionsAtTheEdges()
{
    QVERIFY(!FoodCatalogue::at(0));
    QVERIFY(!FoodCatalogue::at(87));
    QVERIFY(!FoodCatalogue::at(-1));
    QCOMPARE(FoodCatalogue::at(1)->name.toString(), QStringLiteral("きぬさや"));
    QCOMPARE(FoodCatalogue::at(1)->group, 2);
    QCOMPARE(FoodCatalogue::at(86)->name.toString(), QStringLiteral("あじ"));
    QCOMPARE(FoodCatalogue::at(86)->group, 3);
    QCOMPARE(FoodCatalogue::at(44)->name.toString(), QStringLiteral("牛乳"));
    QCOMPARE(FoodCatalogue::at(44)->group, 4);
    QCOMPARE(FoodCatalogue::at(63)->name.toString(), QStringLiteral("米"));
    QCOMPARE(FoodCatalogue::at(63)->group, 6);
}

// Each name must appear only once, and positionOf(name) must give back the position it was read
// from. Dishes must likewise be unique across all three lists, and find must return the same list
// and position.
void CatalogueTest::namesAreUniqueAndFoundByName()
{
    QSet<QString> foods;
    for (int p = 1; p <= FoodCatalogue::count(); ++p) {
        const QString name = FoodCatalogue::at(p)->name.toString();
        QVERIFY2(!foods.contains(name), qPrintable(name));
        foods.insert(name);
        QCOMPARE(FoodCatalogue::positionOf(name), p);
    }
    QSet<QString> dishes;
    for (int l = 0; l < DishListCount; ++l) {
        for (int p = 1; p <= DishCatalogue::count(l); ++p) {
            const QString name = DishCatalogue::at(l, p)->name.toString();
            QVERIFY2(!dishes.contains(name), qPrintable(name));
            dishes.insert(name);
            const DishRef ref = DishCatalogue::find(name);
            QCOMPARE(ref.list, l);
            QCOMPARE(ref.position, p);
        }
    }
    // 84 is 30+25+29, the three list counts checked in dishListsAndLookups, so no dish name
    // repeats even across lists.
    QCOMPARE(dishes.size(), 84);
    // Two dishes share their names with foods; the lists stay separate.
    QCOMPARE(foods.intersect(dishes),
             (QSet<QString>{QStringLiteral("クロワッサン"), QStringLiteral("牛乳")}));
}

// A list of -1 with position 0 means find reports no dish. The groups string holds a dish's group
// digits in ascending order.
void CatalogueTest::dishListsAndLookups_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("groups");
    QTest::newRow("first") << QStringLiteral("ごはん") << 0 << 1 << QStringLiteral("6");
    QTest::newRow("all six, Japanese") << QStringLiteral("なべやき") << 0 << 6 << QStringLiteral("123456");
    QTest::newRow("odd spelling") << QStringLiteral("法れん草おひたし") << 0 << 29 << QStringLiteral("23");
    QTest::newRow("all six, Western") << QStringLiteral("グラタン") << 1 << 9 << QStringLiteral("123456");
    QTest::newRow("last Western") << QStringLiteral("パン") << 1 << 25 << QStringLiteral("56");
    QTest::newRow("short name") << QStringLiteral("ハンバーガ") << 2 << 21 << QStringLiteral("1356");
    QTest::newRow("cup noodles") << QStringLiteral("カップメン") << 2 << 25 << QStringLiteral("356");
    QTest::newRow("last") << QStringLiteral("ヨーグルト") << 2 << 29 << QStringLiteral("4");
    QTest::newRow("a food is no dish") << QStringLiteral("キャベツ") << -1 << 0 << QString();
    // The name with one extra trailing character is not found, so find needs the exact name, not a
    // prefix.
    QTest::newRow("near miss") << QStringLiteral("ハンバーガー") << -1 << 0 << QString();
    QTest::newRow("empty") << QString() << -1 << 0 << QString();
}

// For each row, find must agree with the expected list and position, and found() must hold exactly
// when list >= 0. positionOf must give the position only in the matching list and 0 in every
// other, e.g. グラタン gives 0, 9, 0 for lists 0, 1, 2.
void CatalogueTest::dishListsAndLookups()
{
    QFETCH(QString, name);
    QFETCH(int, list);
    QFETCH(int, position);
    QFETCH(QString, groups);
    QCOMPARE(DishCatalogue::count(0), 30);
    QCOMPARE(DishCatalogue::count(1), 25);
    QCOMPARE(DishCatalogue::count(2), 29);
    const DishRef ref = DishCatalogue::find(name);
    QCOMPARE(ref.list, list);
    QCOMPARE(ref.position, position);
    QCOMPARE(ref.found(), list >= 0);
    if (ref.found())
        QCOMPARE(DishCatalogue::at(list, position)->groups.toString(), groups);
    for (int l = 0; l < DishListCount; ++l)
        QCOMPARE(DishCatalogue::positionOf(l, name), l == list ? position : 0);
}

// Every group string must be non-empty, use only the digits 1 to 6, and be strictly ascending, so
// no digit repeats. Dishes whose groups are exactly "6" are collected in list order, then position
// order.
void CatalogueTest::dishGroupSets()
{
    QStringList onlySix;
    for (int l = 0; l < DishListCount; ++l) {
        for (int p = 1; p <= DishCatalogue::count(l); ++p) {
            const QString groups = DishCatalogue::at(l, p)->groups.toString();
            QVERIFY(!groups.isEmpty());
            for (int i = 0; i < groups.size(); ++i) {
                QVERIFY(groups.at(i) >= QLatin1Char('1') && groups.at(i) <= QLatin1Char('6'));
                if (i > 0)
                    QVERIFY2(groups.at(i - 1) < groups.at(i), qPrintable(groups)); // ascending, once each
            }
            if (groups == QLatin1String("6"))
                onlySix.append(DishCatalogue::at(l, p)->name.toString());
        }
    }
    QCOMPARE(onlySix,
             (QStringList{QStringLiteral("ごはん"), QStringLiteral("ざるそば"), QStringLiteral("黒豆"),
                          QStringLiteral("コーラ"), QStringLiteral("だんご"), QStringLiteral("おはぎ")}));
    // dishHasGroup takes a group digit as an int and reports whether that digit appears in the
    // string.
    QVERIFY(dishHasGroup(u"123456", 4));
    QVERIFY(!dishHasGroup(u"1", 2));
    QCOMPARE(DishCatalogue::heading(0).toString(), QStringLiteral("和風"));
    QCOMPARE(DishCatalogue::heading(1).toString(), QStringLiteral("洋風"));
    QCOMPARE(DishCatalogue::heading(2).toString(), QStringLiteral("中華風/その他"));
}

// The 18 intro slots hold three foods per group, in group order. Each picture's top-left corner
// must fall inside the box of its food's group.
void CatalogueTest::introductionSlotsStandInTheirOwnGroupsBox()
{
    const QStringList expected{
        QStringLiteral("キャベツ"), QStringLiteral("リンゴ"),     QStringLiteral("キュウリ"),
        QStringLiteral("ニンジン"), QStringLiteral("ほうれん草"), QStringLiteral("トマト"),
        QStringLiteral("肉"),       QStringLiteral("しゃけ"),     QStringLiteral("味噌"),
        QStringLiteral("牛乳"),     QStringLiteral("海苔"),       QStringLiteral("にぼし"),
        QStringLiteral("バター"),   QStringLiteral("サラダ油"),   QStringLiteral("マヨネーズ"),
        QStringLiteral("米"),       QStringLiteral("食パン"),     QStringLiteral("サツマイモ")};
    QStringList names;
    for (int slot = 0; slot < 18; ++slot) {
        const IntroFoodSlot& s = IntroLayout::Slots[slot];
        const Food* food = FoodCatalogue::at(s.position);
        names.append(food->name.toString());
        // E.g. slot 13, サラダ油, gives 13/3+1 = 5, the fat group.
        QCOMPARE(food->group, slot / 3 + 1); // three slots per group, groups 1 to 6
        // The picture's corner lies inside the box of the food's own group.
        const auto box = std::find_if(IntroLayout::Boxes.begin(), IntroLayout::Boxes.end(),
                                      [&](const IntroGroupBox& b) { return b.group == food->group; });
        // A missing box for the group fails here, before the bounds checks below read through the
        // end iterator.
        QVERIFY(box != IntroLayout::Boxes.end());
        // The bounds are half-open: left and top are inside the box, while left+width and
        // top+height are outside.
        QVERIFY(s.pictureLeft >= box->box.left && s.pictureLeft < box->box.left + box->box.width);
        QVERIFY(s.pictureTop >= box->box.top && s.pictureTop < box->box.top + box->box.height);
    }
    QCOMPARE(names, expected);
}

// The catalogue needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "cataloguetest.moc"
