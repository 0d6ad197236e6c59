#include "tests/classview/classfixture.h"

#include "core/catalogue/dishcatalogue.h"
#include "core/catalogue/foodcatalogue.h"
#include "core/catalogue/nutrientgroups.h"
#include "core/classlog/answerlog.h"
#include "core/records/cp932.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <random>

namespace nibnib::fixture {

namespace {

const QStringList FamilyNames{u"さとう"_qs,   u"すずき"_qs,   u"たかはし"_qs, u"たなか"_qs,   u"いとう"_qs,
                              u"わたなべ"_qs, u"やまもと"_qs, u"なかむら"_qs, u"こばやし"_qs, u"かとう"_qs,
                              u"よしだ"_qs,   u"やまだ"_qs,   u"ささき"_qs,   u"やまぐち"_qs, u"まつもと"_qs};
const QStringList GivenNames{u"はると"_qs, u"ゆい"_qs,   u"そうた"_qs, u"ひな"_qs, u"ゆうと"_qs, u"さくら"_qs,
                             u"れん"_qs,   u"あおい"_qs, u"たくみ"_qs, u"めい"_qs, u"こうき"_qs, u"りこ"_qs,
                             u"だいち"_qs, u"みお"_qs,   u"かいと"_qs, u"ゆな"_qs, u"しょう"_qs};

// Foods a class mixes up more often than others: mushrooms and seaweed, beans, fats, potatoes.
const QStringList HardFoods{u"しめじ"_qs,     u"わかめ"_qs,     u"ひじき"_qs,   u"くろまめ"_qs,
                            u"マヨネーズ"_qs, u"こんにゃく"_qs, u"かぼちゃ"_qs, u"昆布"_qs,
                            u"チーズ"_qs,     u"じゃがいも"_qs, u"バター"_qs,   u"豆腐"_qs};

QString caption(int group, QuizLevel level)
{
    return level == QuizLevel::Novice ? nutrientClass(classOfGroup(group))->quizCaption.toString()
                                      : nutrientGroup(group)->quizCaption.toString();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

void writeClass(const QString& folder, const ClassShape& shape, const QDate& lastDay)
{
    std::mt19937 random(shape.seed);
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };

    QStringList names;
    while (names.size() < shape.pupils) {
        const QString name = FamilyNames.at(pick(int(FamilyNames.size()))) + u' ' +
                             GivenNames.at(pick(int(GivenNames.size())));
        if (!names.contains(name))
            names.append(name);
        if (names.size() == shape.pupils || names.size() >= FamilyNames.size() * GivenNames.size())
            break;
    }
    while (names.size() < shape.pupils)
        names.append(u"せいと"_qs + QString::number(names.size() + 1));

    QString ini = u"氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n"_qs;
    int championRun = -1;
    QString champion;
    for (const QString& name : names) {
        const int best = pick(4) == 0 ? 0 : 1 + pick(18);
        if (best > championRun) {
            championRun = best;
            champion = name;
        }
        QStringList dishes;
        const int count = pick(5) == 0 ? 0 : 3 + pick(3);
        for (int i = 0; i < 5; ++i) {
            if (i < count) {
                const int list = pick(DishListCount);
                dishes.append(DishCatalogue::at(list, 1 + pick(DishCatalogue::count(list)))->name.toString());
            } else {
                dishes.append(QString());
            }
        }
        ini += name + u';' + QString::number(best) + u';' + dishes.join(u';') + u"\r\n"_qs;
    }
    write(QDir(folder).filePath(u"Nibnib.ini"_qs), encodeCp932(ini));
    write(QDir(folder).filePath(u"Nibnib.dat"_qs),
          encodeCp932(u"氏名;得点\r\n"_qs + champion + u';' + QString::number(championRun) + u"\r\n"_qs));

    QByteArray log = answerLogHeader();
    const QDate first = lastDay.addDays(-shape.days);
    for (int i = 0; i < shape.answers; ++i) {
        const bool hard = pick(3) == 0;
        const int position = hard ? FoodCatalogue::positionOf(HardFoods.at(pick(int(HardFoods.size()))))
                                  : 1 + pick(FoodCatalogue::count());
        const Food* food = FoodCatalogue::at(position > 0 ? position : 1);
        const QuizLevel level = pick(5) < 2 ? QuizLevel::Novice : QuizLevel::Advanced;
        int chosen = food->group;
        if (pick(100) < (hard ? 45 : 10)) {
            // A neighbour group more often than a far one.
            chosen = pick(2) ? (food->group % 2 ? food->group + 1 : food->group - 1) : 1 + pick(GroupCount);
        }
        const QDate day = first.addDays(qint64(i) * shape.days / std::max(1, shape.answers) + 1);
        const QTime time(9 + pick(6), pick(60), pick(60));
        log += answerLogLine({QDateTime(day, time), names.at(pick(int(names.size()))), level,
                              food->name.toString(), caption(chosen, level), caption(food->group, level)});
    }
    write(QDir(folder).filePath(answerLogFileName()), log);
}

} // namespace nibnib::fixture
