/*
 * Builds the class's table of pupils from a record folder's menu record file and streak file, and
 * writes it as CSV. readClassTable checks the folder, reads both files and passes their bytes to
 * classTable. classTable parses the pupils, scores each one's menu through menuPoints and marks
 * the champion named in the streak bytes. classTableCsv then gives each summary one row under a
 * fixed Japanese header.
 */
#include "core/classlog/classtable.h"

#include "core/classlog/csvtext.h"
#include "core/menu/menuscoring.h"
#include "core/quiz/streakfile.h"
#include "core/records/menurecordfile.h"
#include "core/records/recordfileio.h"
#include "core/records/recordpaths.h"

#include <QFileInfo>

namespace nibnib {

// Only the filled slots go into the table, each at its own slot. A menu with no dish gets no score
// at all rather than 0. The total is scaled by ten, so a scoreMenu total of 7 shows as 70.
std::optional<int> menuPoints(const std::array<QString, MenuSlots>& dishes)
{
    BestMenuTable table;
    bool any = false;
    for (int slot = 0; slot < MenuSlots; ++slot) {
        if (dishes[std::size_t(slot)].isEmpty())
            continue;
        any = true;
        table.putDish(slot, dishes[std::size_t(slot)]);
    }
    if (!any)
        return std::nullopt;
    return scoreMenu(table).total * 10;
}

QList<PupilSummary> classTable(const QByteArray& menuFileBytes, const QByteArray& streakFileBytes)
{
    const MenuRecordFile file = parseMenuRecordFile(menuFileBytes);
    const QString champion = championOf(streakFileBytes).name;
    QList<PupilSummary> pupils;
    bool championFound = false;
    // A line nobody can sign in with (a name that cannot be read, or too long) is no pupil.
    for (const PupilRecord& record : file.pupils()) {
        PupilSummary pupil;
        pupil.name = record.name;
        pupil.bestRun = record.bestRun();
        pupil.menu = record.menu;
        pupil.score = menuPoints(pupil.menu);
        // Only the first pupil bearing the champion's name gets the star, so a name listed twice
        // is marked once; an empty champion name marks nobody.
        if (!championFound && !champion.isEmpty() && pupil.name == champion)
            pupil.champion = championFound = true;
        pupils.append(pupil);
    }
    return pupils;
}

ClassTableRead readClassTable(const QString& folder)
{
    ClassTableRead result;
    if (!recordFolderExists(folder)) {
        result.status = ClassTableStatus::FolderMissing;
        result.path = folder;
        return result;
    }
    QByteArray bytes[2];
    const QString names[2] = {menuFileName(), streakFileName()};
    for (int i = 0; i < 2; ++i) {
        const QString path = recordFilePath(folder, names[i]);
        RecordFileBytes read = readRecordFile(path);
        // Without the streak file the class has no champion yet; its pupils are all there.
        if (i == 1 && read.status == ReadStatus::Missing)
            break;
        if (read.status != ReadStatus::Ok) {
            result.status = read.status == ReadStatus::Missing ? ClassTableStatus::FileMissing
                                                               : ClassTableStatus::FileUnreadable;
            result.path = path;
            return result;
        }
        bytes[i] = std::move(read.bytes);
    }
    result.pupils = classTable(bytes[0], bytes[1]);
    return result;
}

QByteArray classTableCsv(const QList<PupilSummary>& pupils)
{
    QList<QStringList> rows;
    for (const PupilSummary& pupil : pupils) {
        QStringList row{pupil.name, QString::number(pupil.bestRun)};
        for (const QString& dish : pupil.menu)
            row.append(dish);
        // The cell is left empty where menuPoints gave nothing, so a pupil without a menu is not
        // read as scoring 0.
        row.append(pupil.score ? QString::number(*pupil.score) : QString());
        row.append(pupil.champion ? QStringLiteral("★") : QString());
        rows.append(row);
    }
    return csvDocument({QStringLiteral("氏名"), QStringLiteral("最高記録"), QStringLiteral("メニュー１"),
                        QStringLiteral("メニュー２"), QStringLiteral("メニュー３"),
                        QStringLiteral("メニュー４"), QStringLiteral("メニュー５"), QStringLiteral("得点"),
                        QStringLiteral("チャンピオン")},
                       rows);
}

} // namespace nibnib
