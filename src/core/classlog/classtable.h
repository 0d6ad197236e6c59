#pragma once
// ひとりひとり: every pupil of the menu record file with their best run, their last scored menu
// and its score, and which of them holds the class's longest run.

#include "core/menu/bestmenutable.h"

#include <array>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace nibnib {

struct PupilSummary
{
    QString name;
    int bestRun = 0;
    std::array<QString, MenuSlots> menu; // dish names as stored; empty slots empty
    std::optional<int> score;            // points as the best-menu page gives them; none without a menu
    bool champion = false;
};

// The menu's points (0 to 100) as the best-menu page scores these dishes; none when no slot names a
// dish. A name no dish list holds counts for nothing.
std::optional<int> menuPoints(const std::array<QString, MenuSlots>& dishes);

// The pupils of a menu record file in file order (rows with a name); the one whose name the streak
// file holds as its champion is marked (the first such row, as sign-in finds a pupil). Either
// file's bytes may be anything: what does not read is left out.
QList<PupilSummary> classTable(const QByteArray& menuFileBytes, const QByteArray& streakFileBytes);

enum class ClassTableStatus
{
    Ok,
    FolderMissing,
    FileMissing,
    FileUnreadable
};

struct ClassTableRead
{
    ClassTableStatus status = ClassTableStatus::Ok;
    QString path; // the folder or file that failed
    QList<PupilSummary> pupils;
};

// The table of the record files "Nibnib.ini" and "Nibnib.dat" in this folder. "Nibnib.ini" must be
// there; without "Nibnib.dat" nobody is the champion.
ClassTableRead readClassTable(const QString& folder);

// 氏名,最高記録,メニュー１,...,メニュー５,得点,チャンピオン; UTF-8 with byte order mark, CR LF.
QByteArray classTableCsv(const QList<PupilSummary>& pupils);

} // namespace nibnib
