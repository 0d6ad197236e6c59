#pragma once
// The values behind the record operations.

#include "menu/bestmenutable.h"
#include "records/menurecordtable.h"

#include <array>
#include <QString>
#include <QtGlobal>

namespace nibnib {

struct Run;
struct Champion;

// The values the record operations read and write: the record table, the data folder and the
// files' names, the name box's text. The run, the champion and the best-menu table belong to
// their own objects; the fields named after them here refer to those objects.
struct SharedState
{
    SharedState(Run& run, Champion& champion, BestMenuTable& bestMenu);
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    MenuRecordTable MenuRecords;
    qint16 CurrentPlayerRow = 1;
    qint16& CurrentStreak;    // Run::current
    qint16& PlayerBestStreak; // Run::best
    QString& ChampionName;    // Champion::name
    qint16& ChampionStreak;   // Champion::run
    std::array<std::array<QString, 3>, 3> StreakRecord;
    QString DataDirectory;
    QString DataDrive;
    QString MenuFileName;
    QString StreakFileName;
    bool MenuRecordsLoaded = false;
    BestMenuTable& BestMenu; // MenuComposer's table
    QString NameText;        // the text of the name box

    QString menuFilePath() const;
    QString streakFilePath() const;
};

// A record file's path: the data folder joined with the file name (given with its leading
// separator) by the platform's separator; a drive root works.
QString recordFilePath(const QString& directory, const QString& fileName);

// True when the path names an existing ordinary file (not a folder, not hidden); false on any
// failure of the look-up.
bool FileExists(const QString& path);

} // namespace nibnib
