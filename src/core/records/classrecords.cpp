// The menu record file, sign-in and the data folder change.
#include "core/records/classrecords.h"

#include "core/records/cp932.h"
#include "core/records/davfile.h"
#include "core/records/recordfileguard.h"
#include "core/records/recordfileio.h"
#include "core/records/recordpaths.h"
#include "core/records/remotefolder.h"

namespace nibnib {

namespace {

// The streak record file as a new folder gets it: "氏名;得点" and ";0".
QByteArray newStreakFile()
{
    return encodeCp932(QStringLiteral("氏名;得点\r\n;0\r\n"));
}

// Creates a record file with these contents unless one is there already. Runs under the file's
// locks, so a file that another program created a moment ago is left as it is; where no lock
// file can be had, the file is made only under a name no other file has taken meanwhile.
bool createIfAbsent(const QString& path, const QByteArray& contents)
{
    if (isVisibleFile(path))
        return true;
    RecordFileGuard guard(path);
    if (guard.isBusy())
        return false;
    if (recordFileExists(path))
        return true;
    if (guard.holdsLockFile())
        return guard.write(contents);
    return createRecordFile(path, contents) || recordFileExists(path);
}

} // namespace

Notice ClassRecords::noticeFor(Store result)
{
    switch (result) {
    case Store::Busy:
        return Notice::RecordBusy;
    case Store::Unreachable:
        return Notice::FolderUnreachable;
    case Store::NoLocking:
        return Notice::FolderCannotLock;
    default:
        return Notice::RecordNotSaved;
    }
}

void ClassRecords::start(const QString& folder)
{
    m_folder = folder;
    m_loaded = false;
    m_table = MenuRecordFile{};
}

QString ClassRecords::menuFilePath() const
{
    return recordFilePath(m_folder, menuFileName());
}

QString ClassRecords::streakFilePath() const
{
    return recordFilePath(m_folder, streakFileName());
}

bool ClassRecords::kept() const
{
    // A file on a server is not asked after again each time (it is asked at every answer): what
    // the last reading or saving found stands.
    if (isRemoteFolder(m_folder))
        return m_loaded && !m_unreadable && m_fileSeen;
    return m_loaded && !m_unreadable && isVisibleFile(menuFilePath());
}

std::optional<RecordsNotKept> ClassRecords::whyNotKept() const
{
    if (kept())
        return std::nullopt;
    if (m_unreadable)
        return m_tooLarge ? RecordsNotKept::TooLarge : RecordsNotKept::Unreadable;
    return RecordsNotKept::NoFile;
}

void ClassRecords::mirror(const MenuRecordFile& file)
{
    m_lastFile = file;
    m_table = file;
}

// The names of the file's pupils, and the pupil of extraRow, whose record is kept here only.
void ClassRecords::rebuildNameList(int extraRow)
{
    m_names.clear();
    for (int row = 1; row <= MaxPupilRow; ++row) {
        if (m_lastFile.holdsPupil(row) || (row == extraRow && !m_table.rows[row][0].isEmpty()))
            m_names.append(m_table.rows[row][0]);
    }
}

// The signed-in pupil's record as a save or a reload keeps it, from the file's and this
// program's: the better best run (another computer's better run stands), and the menu this
// program scored since the sign-in, else the file's.
PupilRecord ClassRecords::merged(const PupilRecord& file, const PupilRecord& ours) const
{
    return merged(file, ours, m_menuScored);
}

PupilRecord ClassRecords::merged(const PupilRecord& file, const PupilRecord& ours, bool menuScored)
{
    PupilRecord record = file;
    record.name = ours.name;
    if (ours.bestRun() > file.bestRun())
        record.setBestRun(ours.bestRun());
    if (menuScored)
        record.menu = ours.menu;
    return record;
}

QList<Notice> ClassRecords::load()
{
    // The signed-in pupil's record as this program holds it, found again by name after the
    // reload: another line may have been taken out or put in before it since the last reading.
    const QString& pupil = m_signedInName;
    const int current = heldRow();
    const PupilRecord ours = current ? m_table.pupil(current) : PupilRecord{};

    m_loaded = false;
    const QString path = menuFilePath();
    RecordFileBytes read = readRecordFile(path);
    bool fromCopy = false;
    if (read.status == ReadStatus::Ok) {
        m_journal->keepCopy(m_folder, read.bytes);
    } else if (read.unreachable) {
        // The folder's server does not answer: the class goes on with this device's copy of the
        // file as last read (the names to choose from, the rows to sign in to); every change
        // waits on this device until the server takes it.
        const QByteArray copy = m_journal->copy(m_folder);
        if (!copy.isEmpty()) {
            read.status = ReadStatus::Ok;
            read.bytes = copy;
            fromCopy = true;
        }
    }
    m_fileSeen = read.status == ReadStatus::Ok;
    // A server that cannot be reached says nothing of the file: the next load reads it again.
    m_unreadable = read.status == ReadStatus::Unreadable && !read.unreachable;
    m_tooLarge = read.tooLarge;
    m_lastFile = MenuRecordFile{};
    m_names.clear();
    QList<Notice> notices;
    if (m_unreadable)
        notices.append(read.tooLarge ? Notice::RecordsTooLarge : Notice::RecordsUnreadable);
    if (read.unreachable)
        notices.append(Notice::FolderUnreachable);
    if (read.status == ReadStatus::Ok) {
        m_loaded = true;
        const MenuRecordFile file = parseMenuRecordFile(read.bytes);
        mirror(file);
        if (file.readAsUtf8 && m_toldUtf8Path != path)
            notices.append(Notice::RecordsWereUtf8);
        m_toldUtf8Path = file.readAsUtf8 ? path : QString();
        int kept = 0;
        if (!pupil.isEmpty()) {
            int at = file.findPupil(pupil);
            if (at && current)
                m_table.setPupil(at, merged(file.pupil(at), ours));
            if (!at && current) {
                // Taken out of the file meanwhile: kept here, the next save writes it again.
                at = file.firstFreeRow();
                if (at) {
                    m_table.setPupil(at, ours);
                    kept = at;
                }
            }
        }
        rebuildNameList(kept);
        // What this device kept for the folder goes now, while nobody's record is held here.
        if (pupil.isEmpty() && !fromCopy)
            sendKept();
    }
    return notices;
}

void ClassRecords::sendKept()
{
    for (const PendingPupil& pending : m_journal->pupils(m_folder)) {
        if (m_unreadable)
            return;
        const Stored stored = storePupil(pending.record, false, pending.menuScored);
        if (stored.result == Store::Stored)
            m_journal->forgetPupil(m_folder, pending.record.name);
        else if (stored.result != Store::Full)
            return; // the folder is out of reach again: the rest waits too
    }
    if (m_loaded)
        rebuildNameList(heldRow());
}

qsizetype ClassRecords::keptOnThisDevice() const
{
    return m_journal->count(m_folder);
}

// Keeps the pupil's record here when the file cannot take it now: a save later stores it.
ClassRecords::Stored ClassRecords::keepHere(const PupilRecord& record, bool signingIn)
{
    Stored stored;
    const int at = m_table.rowFor(record.name, &stored.existed);
    if (!at) {
        stored.result = Store::Full;
        return stored;
    }
    if (!stored.existed)
        m_table.setPupil(at, record);
    else if (!signingIn)
        m_table.setPupil(at, merged(m_table.pupil(at), record));
    stored.row = at;
    return stored;
}

// Re-reads the file under its lock and stores the pupil's record where the file holds that
// name, or in the first free row; never over a row that holds another name. A pupil the file
// holds already keeps that row when signing in, and gets the merged record otherwise. A file
// that has gone missing is written again from the file as last read. The records here then
// mirror the file. When the record cannot be written it is still kept here, so that the next
// save can store it.
ClassRecords::Stored ClassRecords::storePupil(const PupilRecord& record, bool signingIn)
{
    return storePupil(record, signingIn, m_menuScored);
}

ClassRecords::Stored ClassRecords::storePupil(const PupilRecord& record, bool signingIn, bool menuScored)
{
    const QString path = menuFilePath();
    // Where no lock file can be made (a folder where files may be changed but not created, or
    // one that keeps a lock left behind that nobody here may remove), the file's own lock
    // guards the save, which then writes the file in place. Where not even that can be had,
    // the record is not stored, and the pupil is told so.
    RecordFileGuard guard(path);
    if (!guard.isHeld()) {
        Stored stored = keepHere(record, signingIn);
        if (stored.result != Store::Full)
            stored.result = guard.isBusy()               ? Store::Busy
                            : guard.serverKeepsNoLocks() ? Store::NoLocking
                            : isRemoteFolder(path)       ? Store::Unreachable
                                                         : Store::NotStored;
        return stored;
    }
    for (int attempt = 1;; ++attempt) {
        const RecordFileBytes read = guard.read();
        m_fileSeen = read.status == ReadStatus::Ok;
        if (read.status == ReadStatus::Unreadable && read.unreachable) {
            Stored stored = keepHere(record, signingIn);
            if (stored.result != Store::Full)
                stored.result = Store::Unreachable;
            return stored;
        }
        // Without the lock file only a file that is there can be written (in place); a file gone
        // meanwhile keeps the record here.
        if (!guard.holdsLockFile() && read.status == ReadStatus::Missing)
            return keepHere(record, signingIn);
        Stored stored;
        if (read.status == ReadStatus::Unreadable) {
            m_unreadable = true;
            m_tooLarge = read.tooLarge;
            stored.result = Store::Unreadable;
            return stored;
        }
        // A file that has gone missing is not a class without pupils: it is written again whole.
        MenuRecordFile file = read.status == ReadStatus::Ok ? parseMenuRecordFile(read.bytes) : m_lastFile;
        const int at = file.rowFor(record.name, &stored.existed);
        if (!at) {
            stored.result = Store::Full;
            return stored;
        }
        bool write = read.status != ReadStatus::Ok;
        if (!stored.existed) {
            file.setPupil(at, record);
            write = true;
        } else if (!signingIn) {
            const PupilRecord both = merged(file.pupil(at), record, menuScored);
            if (both != file.pupil(at)) {
                file.setPupil(at, both);
                write = true;
            }
        }
        QByteArray bytes;
        const bool written = !write || (serialiseMenuRecordFile(file, &bytes) && guard.write(bytes));
        // A server that refused the write because the file changed since it was read (a program that
        // wrote it without the lock) or no longer held this save's lock: lock, read and merge again.
        if (!written && guard.changedSinceRead() && attempt < MaxMergeAttempts && guard.holdAgain())
            continue;
        mirror(file);
        m_fileSeen = m_fileSeen || written;
        // This device's copy follows the file as it is now.
        if (written)
            m_journal->keepCopy(m_folder, write ? bytes : read.bytes);
        stored.row = at;
        stored.result = written ? Store::Stored : Store::NotStored;
        return stored;
    }
}

SaveResult ClassRecords::save()
{
    // The signed-in pupil's record, found by name: another line may have been taken out or put in
    // before it since the file was read.
    const int current = heldRow();
    if (!current || m_unreadable) {
        // No pupil's record is selected: the file keeps its lines, and the records here take
        // them back.
        if (m_unreadable)
            return {};
        RecordFileGuard guard(menuFilePath());
        if (guard.isHeld()) {
            const RecordFileBytes read = guard.read();
            if (read.status == ReadStatus::Ok) {
                mirror(parseMenuRecordFile(read.bytes));
            }
        }
        return {};
    }
    const PupilRecord record = m_table.pupil(current);
    const Stored stored = storePupil(record, false);
    if (stored.result == Store::Stored) {
        // The menu is in the file now: a later save takes the file's, which may be newer.
        m_menuScored = false;
        m_toldNotSaved = false;
        m_journal->forgetPupil(m_folder, record.name);
        // The folder answers again: what this device kept for it goes too.
        sendKept();
        return {true, std::nullopt};
    }
    // Not in the folder: kept on this device until it is. A server that did not answer is not
    // told as a failure when the record waits here: the window shows that records wait.
    const bool keptHere =
        stored.result != Store::Full && m_journal->keepPupil(m_folder, {record, m_menuScored});
    if (keptHere && stored.result == Store::Unreachable)
        return {};
    if (stored.result == Store::Unreadable)
        return {false, Notice::RecordsUnreadable};
    if (m_toldNotSaved)
        return {};
    m_toldNotSaved = true;
    return {false, noticeFor(stored.result)};
}

SaveResult ClassRecords::saveBestRun(qint16 run)
{
    const int row = pupilRow();
    if (!row)
        return {};
    PupilRecord record = m_table.pupil(row);
    record.setBestRun(run);
    m_table.setPupil(row, record);
    return save();
}

SaveResult ClassRecords::saveMenu(const std::array<QString, PupilRecord::Dishes>& dishes)
{
    const int row = pupilRow();
    if (!row)
        return {};
    PupilRecord record = m_table.pupil(row);
    record.menu = dishes;
    m_table.setPupil(row, record);
    m_menuScored = true;
    return save();
}

QList<Notice> ClassRecords::ensureFiles()
{
    // A record file that has gone missing since it was read comes back with its pupils.
    QByteArray menuFile = encodeCp932(menuRecordHeader() + QStringLiteral("\r\n"));
    QByteArray known;
    if (m_lastFile.rowCount > 1 && serialiseMenuRecordFile(m_lastFile, &known))
        menuFile = known;
    bool usable = createIfAbsent(menuFilePath(), menuFile);
    QList<Notice> notices = load();
    usable = createIfAbsent(streakFilePath(), newStreakFile()) && usable;
    // A server that did not answer is told as such, once.
    if (!usable && !notices.contains(Notice::FolderUnreachable))
        notices.append(isRemoteFolder(m_folder) &&
                               remoteFileState(menuFilePath()) == RemoteFileState::Unreachable
                           ? Notice::FolderUnreachable
                           : Notice::FolderNotUsable);
    m_loaded = true;
    return notices;
}

void ClassRecords::signOut()
{
    m_toldNotSaved = false;
    m_signedInName.clear();
    m_menuScored = false;
}

SignInResult ClassRecords::signIn(const QString& typed)
{
    // Nobody is signed in until this name is taken: a refused name leaves no row selected, so
    // nothing is credited to anyone.
    signOut();
    SignInResult result;
    // No name (or only spaces) is no sign-in. A name the record file cannot keep is refused.
    if (typed.trimmed().isEmpty())
        return result;
    if (typed.size() > MaxNameLength) {
        result.notice = Notice::NameTooLong;
        return result;
    }
    if (!recordNameIsStorable(typed)) {
        result.notice = Notice::NameNotStorable;
        return result;
    }
    // The name as the file will hold it (〜 as ～ and so on), so that it is found again.
    const QString name = toCp932Twins(typed);

    // The pupil is found in the file as it is now (another computer may have stored a better run
    // or a newer menu since this one read it), or gets a row of their own.
    int row = 0;
    bool folderAnswered = false;
    if (m_loaded && !m_unreadable) {
        PupilRecord fresh;
        fresh.name = name;
        fresh.setBestRun(0);
        const Stored stored = storePupil(fresh, true);
        switch (stored.result) {
        case Store::Full:
            result.notice = Notice::ClassFull;
            return result;
        case Store::Unreadable:
            result.notice = Notice::RecordsUnreadable;
            break;
        case Store::Stored:
            folderAnswered = true;
            break;
        case Store::NotStored:
        case Store::Busy:
        case Store::Unreachable:
        case Store::NoLocking:
            if (!stored.existed) {
                // The new pupil's row waits on this device until the folder takes it; a server
                // that did not answer is then no failure to tell (the window shows that it waits).
                const bool keptHere = m_journal->keepPupil(m_folder, {fresh, false});
                if (!keptHere || stored.result != Store::Unreachable) {
                    m_toldNotSaved = true;
                    result.notice = noticeFor(stored.result);
                }
            }
            break;
        }
        row = stored.row;
        result.known = stored.existed;
        rebuildNameList(row);
        result.nameListChanged = true;
    }
    m_signedInName = name;
    result.signedIn = true;
    if (row)
        result.record = m_table.pupil(row);
    // The folder answers: what this device kept for it goes too (the pupil's own row is stored).
    if (folderAnswered)
        sendKept();
    return result;
}

void ClassRecords::chooseFolder(const QString& folder)
{
    m_folder = folder;
    // No pupil of the previous folder is carried into the new one.
    m_table = MenuRecordFile{};
    m_unreadable = false;
    m_tooLarge = false;
    m_lastFile = MenuRecordFile{};
    signOut();
}

} // namespace nibnib
