// Record file operations, sign-in and the data folder change.
#include "classroom/classroom.h"
#include "catalogue/dishcatalogue.h"
#include "records/menurecordfile.h"
#include "records/recordfileio.h"

#include <optional>
#include <QFileInfo>

namespace nibnib {

namespace {

// The streak record file as a new folder gets it: "氏名;得点" and ";0".
QByteArray newStreakFile()
{
    return encodeCp932(QStringLiteral("氏名;得点\r\n;0\r\n"));
}

bool nameIsStorable(const QString& name)
{
    return !name.contains(QLatin1Char(';')) && !name.contains(QLatin1Char('\r')) &&
           !name.contains(QLatin1Char('\n')) && cp932CanHold(name);
}

MenuRecordRow columns(const MenuRecordRow& row)
{
    MenuRecordRow copy;
    for (int column = 0; column < MenuRecordFields; ++column)
        copy[column] = row[column];
    return copy;
}

// The row of 1 to 100 that holds this name; 0 when none does or the name is empty.
int rowOfName(const MenuRecordTable& table, const QString& name)
{
    if (name.isEmpty())
        return 0;
    for (int row = 1; row <= MaxPupilRow; ++row) {
        if (table[row][0] == name)
            return row;
    }
    return 0;
}

// The signed-in pupil's row as a save or a reload keeps it, from the row the file holds and the
// row this program holds: the better best run (another computer's better run stands), and the
// menu this program scored since the sign-in, else the file's.
MenuRecordRow mergedPupilRow(const MenuRecordRow& file, const MenuRecordRow& ours, bool menuScored)
{
    MenuRecordRow merged = columns(file);
    merged[0] = ours[0];
    if (bestRunFromText(ours[1]) > bestRunFromText(file[1]))
        merged[1] = ours[1];
    if (menuScored) {
        for (int column = 2; column < MenuRecordFields; ++column)
            merged[column] = ours[column];
    }
    return merged;
}

bool sameFields(const MenuRecordRow& a, const MenuRecordRow& b)
{
    for (int column = 0; column < MenuRecordFields; ++column) {
        if (a[column] != b[column])
            return false;
    }
    return true;
}

// Creates a record file with these contents unless one is there already. Runs under the file's
// lock, so a file that another program created a moment ago is left as it is.
bool createIfAbsent(const QString& path, const QByteArray& contents)
{
    if (FileExists(path))
        return true;
    const RecordFileLock lock(path);
    if (lock.heldElsewhere())
        return false;
    if (QFileInfo::exists(path))
        return true;
    return writeRecordFile(path, contents);
}

enum class StoreResult
{
    Stored,
    NotStored,
    Busy, // another program kept the file's lock all the while
    Unreadable,
    Full
};

struct Stored
{
    StoreResult result = StoreResult::NotStored;
    int row = 0;          // where the pupil's row is (in the file, or in memory when not stored)
    bool existed = false; // the file already held the pupil
};

} // namespace

bool Classroom::recordsKept() const
{
    return m_state.MenuRecordsLoaded && !m_records.unreadable && FileExists(m_state.menuFilePath());
}

void Classroom::loadRecords()
{
    // The signed-in pupil's row as this program holds it, found again by name after the reload:
    // another line may have been taken out or put in before it since the last reading.
    const QString& pupil = m_records.signedInName;
    int current = m_state.CurrentPlayerRow;
    if (current < 1 || current > MaxPupilRow || m_state.MenuRecords[current][0] != pupil)
        current = rowOfName(m_state.MenuRecords, pupil);
    const MenuRecordRow ours = current ? m_state.MenuRecords[current] : MenuRecordRow{};

    m_state.MenuRecordsLoaded = false;
    const QString path = m_state.menuFilePath();
    const RecordFileBytes read = readRecordFile(path);
    m_records.unreadable = read.status == ReadStatus::Unreadable;
    m_records.lastFile = MenuRecordFile{};
    m_nameList.clear();
    bool tellUtf8 = false;
    if (read.status == ReadStatus::Ok) {
        m_state.MenuRecordsLoaded = true;
        const MenuRecordFile file = parseMenuRecordFile(read.bytes);
        m_records.lastFile = file;
        for (int row = 0; row < MenuRecordRows; ++row)
            m_state.MenuRecords[row] = file.rows[row];
        for (int row = 1; row < file.rowCount; ++row) {
            if (file.holdsPupil(row))
                m_nameList.append(file.rows[row][0]);
        }
        tellUtf8 = file.readAsUtf8 && m_records.toldUtf8Path != path;
        m_records.toldUtf8Path = file.readAsUtf8 ? path : QString();
        if (!pupil.isEmpty()) {
            int at = file.findPupil(pupil);
            if (at && current)
                m_state.MenuRecords[at] = mergedPupilRow(file.rows[at], ours, m_records.menuScored);
            if (!at && current) {
                // Taken out of the file meanwhile: kept here, the next save writes it again.
                at = file.firstFreeRow();
                if (at) {
                    m_state.MenuRecords[at] = ours;
                    m_nameList.append(pupil);
                }
            }
            m_state.CurrentPlayerRow = qint16(at);
        }
    } else if (!pupil.isEmpty()) {
        // Records that were not read: no row is selected, so that no save goes over that file.
        m_state.CurrentPlayerRow = 0;
    }
    Q_EMIT nameListChanged();
    if (m_records.unreadable)
        Q_EMIT noticeRequested(read.tooLarge ? Notice::RecordsTooLarge : Notice::RecordsUnreadable);
    if (tellUtf8)
        Q_EMIT noticeRequested(Notice::RecordsWereUtf8);
}

// Re-reads the file under its lock and stores the pupil's row where the file holds that name,
// or in the first free row; never over a row that holds another name. A pupil the file holds
// already keeps that row when signing in, and gets the merged row (mergedPupilRow) otherwise. A
// file that has gone missing is written again from the file as last read. The table then
// mirrors the file. When the row cannot be written it still goes into the table, so that the
// next save can store it.
static Stored storePupilRow(SharedState& state, RecordsContext& records, const MenuRecordRow& row,
                            bool signingIn)
{
    Stored stored;
    const QString path = state.menuFilePath();
    auto keepInMemory = [&] {
        int at = rowOfName(state.MenuRecords, row[0]);
        stored.existed = at != 0;
        for (int r = 1; r <= MaxPupilRow && !at; ++r) {
            if (state.MenuRecords[r][0].isEmpty())
                at = r;
        }
        if (!at) {
            stored.result = StoreResult::Full;
            return stored;
        }
        if (!stored.existed)
            state.MenuRecords[at] = row;
        else if (!signingIn)
            state.MenuRecords[at] = mergedPupilRow(state.MenuRecords[at], row, records.menuScored);
        stored.row = at;
        return stored;
    };

    // Where no lock file can be made at all (a folder where files may be changed but not
    // created), the save goes ahead without one and writes the file in place.
    const RecordFileLock lock(path);
    if (lock.heldElsewhere()) {
        keepInMemory();
        if (stored.result != StoreResult::Full)
            stored.result = StoreResult::Busy;
        return stored;
    }
    const RecordFileBytes read = readRecordFile(path);
    // Without a lock only a file that is there can be written (in place); a folder that is gone
    // or refuses new files keeps the row in memory.
    if (!lock.isLocked() && read.status == ReadStatus::Missing)
        return keepInMemory();
    if (read.status == ReadStatus::Unreadable) {
        records.unreadable = true;
        stored.result = StoreResult::Unreadable;
        return stored;
    }
    // A file that has gone missing is not a class without pupils: it is written again whole.
    MenuRecordFile file = read.status == ReadStatus::Ok ? parseMenuRecordFile(read.bytes) : records.lastFile;
    int at = file.findPupil(row[0]);
    stored.existed = at != 0;
    if (!at)
        at = file.firstFreeRow();
    if (!at) {
        stored.result = StoreResult::Full;
        return stored;
    }
    bool write = read.status != ReadStatus::Ok;
    if (!stored.existed) {
        file.setRow(at, row);
        write = true;
    } else if (!signingIn) {
        const MenuRecordRow merged = mergedPupilRow(file.rows[at], row, records.menuScored);
        if (!sameFields(merged, file.rows[at])) {
            file.setRow(at, merged);
            write = true;
        }
    }
    QByteArray bytes;
    const bool written = !write || (serialiseMenuRecordFile(file, &bytes) && writeRecordFile(path, bytes));
    records.lastFile = file;
    for (int r = 0; r < MenuRecordRows; ++r)
        state.MenuRecords[r] = file.rows[r];
    stored.row = at;
    stored.result = written ? StoreResult::Stored : StoreResult::NotStored;
    return stored;
}

bool Classroom::saveRecords()
{
    // The signed-in pupil's row, found by name: the row number alone may point at another pupil.
    int current = m_state.CurrentPlayerRow;
    if (current < 1 || current > MaxPupilRow || m_state.MenuRecords[current][0] != m_records.signedInName)
        current = rowOfName(m_state.MenuRecords, m_records.signedInName);
    const bool haveRow = current && !m_records.unreadable;
    if (!haveRow) {
        // No pupil row is selected: the file keeps its lines. The table takes them back, so
        // that nothing written into row 0 in memory stays there.
        if (m_records.unreadable)
            return false;
        const RecordFileLock lock(m_state.menuFilePath());
        if (lock.isLocked()) {
            const RecordFileBytes read = readRecordFile(m_state.menuFilePath());
            if (read.status == ReadStatus::Ok) {
                const MenuRecordFile file = parseMenuRecordFile(read.bytes);
                m_records.lastFile = file;
                for (int r = 0; r < MenuRecordRows; ++r)
                    m_state.MenuRecords[r] = file.rows[r];
                m_state.CurrentPlayerRow = qint16(rowOfName(m_state.MenuRecords, m_records.signedInName));
            }
        }
        return false;
    }
    m_state.CurrentPlayerRow = qint16(current);
    const Stored stored = storePupilRow(m_state, m_records, columns(m_state.MenuRecords[current]), false);
    m_state.CurrentPlayerRow = qint16(stored.row);
    if (stored.result == StoreResult::Stored) {
        // The menu is in the file now: a later save takes the file's, which may be newer.
        m_records.menuScored = false;
        m_records.toldNotSaved = false;
        return true;
    }
    if (stored.result == StoreResult::Unreadable) {
        m_state.CurrentPlayerRow = 0;
        Q_EMIT noticeRequested(Notice::RecordsUnreadable);
        return false;
    }
    if (!m_records.toldNotSaved) {
        m_records.toldNotSaved = true;
        Q_EMIT noticeRequested(stored.result == StoreResult::Busy ? Notice::RecordBusy
                                                                  : Notice::RecordNotSaved);
    }
    return false;
}

void Classroom::ensureRecordFiles()
{
    // A record file that has gone missing since it was read comes back with its pupils.
    QByteArray menuFile = encodeCp932(menuRecordHeader() + QStringLiteral("\r\n"));
    QByteArray known;
    if (m_records.lastFile.rowCount > 1 && serialiseMenuRecordFile(m_records.lastFile, &known))
        menuFile = known;
    bool usable = createIfAbsent(m_state.menuFilePath(), menuFile);
    LoadMenuRecords();
    usable = createIfAbsent(m_state.streakFilePath(), newStreakFile()) && usable;
    if (!usable)
        Q_EMIT noticeRequested(Notice::FolderNotUsable);
    UpdateQuizScoreboard();
    m_state.MenuRecordsLoaded = true;
}

void Classroom::signInWithNameBox()
{
    // The previous pupil's answers go into the log before another pupil signs in.
    writeAnswerLog();
    // Nobody is signed in until this name is taken: a refused name leaves no pupil's run live
    // and no row selected, so nothing is credited to anyone.
    m_records.toldNotSaved = false;
    m_records.signedInName.clear();
    m_records.menuScored = false;
    m_state.CurrentPlayerRow = 0;
    m_state.CurrentStreak = 0;
    m_state.PlayerBestStreak = 0;
    auto refuse = [this](std::optional<Notice> notice) {
        m_pages.setEnabled(PageNoviceQuiz, false);
        m_pages.setEnabled(PageQuiz, false);
        m_pages.setEnabled(PageBestMenu, false);
        emitPages();
        UpdateQuizScoreboard();
        UpdateNoviceQuizScoreboard();
        if (notice)
            Q_EMIT noticeRequested(*notice);
    };

    // 1: the best-menu table starts empty.
    for (BestMenuSlot& slot : m_state.BestMenu.slots)
        slot = BestMenuSlot{};
    Q_EMIT bestMenuChanged();

    // 2: no name (or only spaces), no pages. A name the record file cannot keep is refused.
    const QString typed = m_state.NameText;
    if (typed.trimmed().isEmpty())
        return refuse(std::nullopt);
    if (typed.size() > MaxNameLength)
        return refuse(Notice::NameTooLong);
    if (!nameIsStorable(typed))
        return refuse(Notice::NameNotStorable);
    // The name as the file will hold it (〜 as ～ and so on), so that it is found again.
    const QString name = toCp932Twins(typed);

    // 3, 4: find the pupil in the file as it is now (another computer may have stored a better
    // run or a newer menu since this one read it), or give a new pupil a row of its own.
    bool known = false;
    int row = 0;
    bool unreadable = false;
    Notice notSaved = Notice::RecordNotSaved;
    if (m_state.MenuRecordsLoaded && !m_records.unreadable) {
        MenuRecordRow fresh;
        fresh[0] = name;
        fresh[1] = QStringLiteral("0");
        const Stored stored = storePupilRow(m_state, m_records, fresh, true);
        switch (stored.result) {
        case StoreResult::Full:
            return refuse(Notice::ClassFull);
        case StoreResult::Unreadable:
            unreadable = true;
            break;
        case StoreResult::Stored:
            row = stored.row;
            known = stored.existed;
            break;
        case StoreResult::NotStored:
        case StoreResult::Busy:
            row = stored.row;
            known = stored.existed;
            if (!known) {
                m_records.toldNotSaved = true;
                notSaved = stored.result == StoreResult::Busy ? Notice::RecordBusy : Notice::RecordNotSaved;
            }
            break;
        }
        m_nameList.clear();
        for (int r = 1; r <= MaxPupilRow; ++r) {
            if (m_records.lastFile.holdsPupil(r) || (r == row && !m_state.MenuRecords[r][0].isEmpty()))
                m_nameList.append(m_state.MenuRecords[r][0]);
        }
        Q_EMIT nameListChanged();
    }
    m_records.signedInName = name;
    m_pages.setEnabled(PageNoviceQuiz, true);
    m_pages.setEnabled(PageQuiz, true);
    m_pages.setEnabled(PageBestMenu, true);
    emitPages();
    if (unreadable)
        Q_EMIT noticeRequested(Notice::RecordsUnreadable);
    else if (m_records.toldNotSaved)
        Q_EMIT noticeRequested(notSaved);

    if (known) {
        // The pupil's last menu goes back on the table.
        const MenuRecordRow& record = m_state.MenuRecords[row];
        for (int slot = 0; slot < MenuSlots; ++slot) {
            const QString& dishName = record[slot + 2];
            if (dishName.isEmpty())
                continue;
            const DishRef ref = DishCatalogue::find(dishName);
            const Dish* dish = ref.found() ? DishCatalogue::at(ref.list, ref.position) : nullptr;
            if (!dish)
                continue;
            BestMenuSlot& target = m_state.BestMenu.slots[slot];
            target.caption = dish->name.toString();
            target.groups = dish->groups.toString();
            target.list = ref.list;
            target.position = ref.position;
        }
        Q_EMIT bestMenuChanged();
    }
    // Records that were not read: no row is selected, so that no save goes over that file.
    m_state.CurrentPlayerRow = qint16(row);

    // The run starts afresh and the pupil's best run is loaded before the scoreboards show it.
    m_state.PlayerBestStreak = row ? bestRunFromText(m_state.MenuRecords[row][1]) : qint16(0);
    UpdateQuizScoreboard();
    UpdateNoviceQuizScoreboard();
    NibnibQuizRetryCommand_Click();
    NibnibNoviceQuizRetryCommand_Click();
    if (!known)
        NibnibBestRetryCommand_Click();
}

void Classroom::chooseFolder(const QString& folder)
{
    // Answers given so far belong to the folder they were given in.
    writeAnswerLog();
    m_state.DataDirectory = folder;
    m_state.CurrentPlayerRow = 0;
    // No pupil of the previous folder is carried into the new one.
    for (int row = 1; row <= MaxPupilRow; ++row) {
        m_state.MenuRecords[row].fill(QString());
        m_state.MenuRecords[row][1] = QStringLiteral("0");
    }
    m_records.unreadable = false;
    m_records.toldNotSaved = false;
    m_records.signedInName.clear();
    m_records.menuScored = false;
    m_records.lastFile = MenuRecordFile{};
    // The previous pupil's pages close until the next sign-in.
    m_pages.setEnabled(PageIntro, true);
    m_pages.setEnabled(PageNoviceQuiz, false);
    m_pages.setEnabled(PageQuiz, false);
    m_pages.setEnabled(PageBestMenu, false);
    m_pages.current = PageIntro;
    emitPages();
    m_state.CurrentStreak = 0;
    m_state.PlayerBestStreak = 0;
}

} // namespace nibnib
