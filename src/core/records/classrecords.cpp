// The menu record file, sign-in and the data folder change.
#include "core/records/classrecords.h"

#include "core/records/cp932.h"
#include "core/records/davfile.h"
#include "core/records/recordcourier.h"
#include "core/records/recordfileguard.h"
#include "core/records/recordfileio.h"
#include "core/records/recordpaths.h"
#include "core/records/remotefolder.h"

#include <algorithm>
#include <QDateTime>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUuid>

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

// A server not reached for this long is told to the teacher, once; before that the window's mark
// says that records wait.
constexpr qint64 UnreachableToldAfterMs = 3 * 60 * 1000;
// A record the file would not take because it kept changing is tried again this often in a round,
// after a random pause of up to this many milliseconds times the try.
constexpr int NotStoredRetries = 6;
constexpr quint32 NotStoredPauseMs = 100;
// What still waits for the server is sent again after this long.
constexpr int RetryAfterMs = 10 * 1000;

} // namespace

// What a round to the server takes along: a snapshot, so that the courier's thread shares nothing
// with the window's.
struct ClassRecords::ServerRound
{
    QString folder;
    bool ensureFiles = false;
    QList<PendingPupil> pupils;
    MenuRecordFile lastFile;
    quint64 folderChanges = 0;
};

struct ClassRecords::ServerAnswer
{
    bool filesUsable = true; // the missing record files were made (when asked)
    QList<Store> stored;     // per pupil sent, in order; fewer when the server stopped answering
    RecordFileBytes read;    // the file at the end of the round
};

ClassRecords::ClassRecords()
    : m_run(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_courier(std::make_unique<RecordCourier>())
{
}

ClassRecords::~ClassRecords() = default;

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
    m_onServer = isRemoteFolder(folder);
    ++m_folderChanges;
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
    if (m_onServer)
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

bool ClassRecords::sending() const
{
    return m_roundOut || !m_courier->idle();
}

void ClassRecords::holdRun()
{
    if (!m_runLock)
        m_runLock = m_journal->holdRun(m_run);
}

bool ClassRecords::keepPending(const PendingPupil& pupil)
{
    holdRun();
    // A record of the pupil that only this program holds (the journal could not be written then)
    // goes with this one, so that no older record is ever sent after it.
    auto same = std::find_if(m_unjournaled.begin(), m_unjournaled.end(),
                             [&](const PendingPupil& kept) { return kept.record.name == pupil.record.name; });
    const PendingPupil both = same != m_unjournaled.end() ? together(*same, pupil) : pupil;
    if (m_journal->keepPupil(m_folder, both, m_run)) {
        if (same != m_unjournaled.end())
            m_unjournaled.erase(same);
        return true;
    }
    // Nowhere on the device to keep it: the program keeps it while it runs.
    if (same != m_unjournaled.end())
        *same = both;
    else
        m_unjournaled.append(both);
    return false;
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

QList<Notice> ClassRecords::takeFile(const QByteArray& bytes, const QString& path)
{
    // The signed-in pupil's record as this program holds it, found again by name after the
    // reload: another line may have been taken out or put in before it since the last reading.
    const QString& pupil = m_signedInName;
    const int current = heldRow();
    const PupilRecord ours = current ? m_table.pupil(current) : PupilRecord{};
    QList<Notice> notices;
    m_loaded = true;
    const MenuRecordFile file = parseMenuRecordFile(bytes);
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
            // Taken out of the file meanwhile, or not in it yet: kept here, a save stores it.
            at = file.firstFreeRow();
            if (at) {
                m_table.setPupil(at, ours);
                kept = at;
            }
        }
    }
    rebuildNameList(kept);
    return notices;
}

QList<Notice> ClassRecords::load()
{
    if (m_onServer) {
        // The class goes on at once with this device's copy of the file as last read (the names
        // to choose from, the rows to sign in to); the server's file follows when it answers.
        if (!m_loaded) {
            const QByteArray copy = m_journal->copy(m_folder);
            if (!copy.isEmpty()) {
                takeFile(copy, menuFilePath());
                m_fileSeen = true;
                m_lastFileFromServer = false;
            }
        }
        sendToServer();
        return {};
    }
    m_loaded = false;
    const QString path = menuFilePath();
    const RecordFileBytes read = readRecordFile(path);
    m_fileSeen = read.status == ReadStatus::Ok;
    m_unreadable = read.status == ReadStatus::Unreadable;
    m_tooLarge = read.tooLarge;
    m_lastFile = MenuRecordFile{};
    m_names.clear();
    QList<Notice> notices;
    if (m_unreadable)
        notices.append(read.tooLarge ? Notice::RecordsTooLarge : Notice::RecordsUnreadable);
    if (read.status == ReadStatus::Ok) {
        notices.append(takeFile(read.bytes, path));
        // What this device kept for the folder goes now, while nobody's record is held here.
        if (m_signedInName.isEmpty())
            sendKept();
    }
    return notices;
}

void ClassRecords::sendKept()
{
    if (m_onServer) {
        sendToServer();
        return;
    }
    holdRun();
    for (const PendingPupil& pending : m_journal->pupilsToSend(m_folder, m_run) + m_unjournaled) {
        if (m_unreadable)
            return;
        const Stored stored = storePupil(pending.record, false, pending.menuScored);
        if (stored.result == Store::Stored) {
            m_journal->forgetSent(m_folder, pending, m_run);
            m_unjournaled.removeOne(pending);
        } else if (stored.result != Store::Full) {
            return; // the folder is out of reach again: the rest waits too
        }
    }
    if (m_loaded)
        rebuildNameList(heldRow());
}

qsizetype ClassRecords::keptOnThisDevice() const
{
    return m_journal->count(m_folder) + m_unjournaled.size();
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

// Stores the pupil's record in the file (storeInFile); the records here then mirror the file.
// When the record cannot be written it is still kept here, so that the next save can store it.
ClassRecords::Stored ClassRecords::storePupil(const PupilRecord& record, bool signingIn)
{
    return storePupil(record, signingIn, m_menuScored);
}

ClassRecords::Stored ClassRecords::storePupil(const PupilRecord& record, bool signingIn, bool menuScored)
{
    const FileStore store = storeInFile(menuFilePath(), record, signingIn, menuScored, m_lastFile);
    if (!store.locked) {
        Stored stored = keepHere(record, signingIn);
        if (stored.result != Store::Full)
            stored.result = store.result;
        return stored;
    }
    m_fileSeen = store.read.status == ReadStatus::Ok;
    if (store.result == Store::Unreadable) {
        m_unreadable = true;
        m_tooLarge = store.read.tooLarge;
        return {Store::Unreadable, 0, false};
    }
    if (store.file) {
        mirror(*store.file);
        m_fileSeen = m_fileSeen || store.result == Store::Stored;
        // This device's copy follows the file as it is now.
        if (store.result == Store::Stored)
            m_journal->keepCopy(m_folder, store.written.isEmpty() ? store.read.bytes : store.written);
        return {store.result, store.row, store.existed};
    }
    if (store.result == Store::Full)
        return {Store::Full, 0, store.existed};
    Stored stored = keepHere(record, signingIn);
    if (stored.result != Store::Full && store.result == Store::Unreachable)
        stored.result = Store::Unreachable;
    return stored;
}

// Re-reads the file under its lock and stores the pupil's record where the file holds that
// name, or in the first free row; never over a row that holds another name. A pupil the file
// holds already keeps that row when signing in, and gets the merged record otherwise. A file
// that has gone missing is written again from the file as last read.
ClassRecords::FileStore ClassRecords::storeInFile(const QString& path, const PupilRecord& record,
                                                  bool signingIn, bool menuScored,
                                                  const MenuRecordFile& lastFile)
{
    FileStore store;
    // Where no lock file can be made (a folder where files may be changed but not created, or
    // one that keeps a lock left behind that nobody here may remove), the file's own lock
    // guards the save, which then writes the file in place. Where not even that can be had,
    // the record is not stored, and the pupil is told so.
    RecordFileGuard guard(path);
    if (!guard.isHeld()) {
        store.result = guard.isBusy()               ? Store::Busy
                       : guard.serverKeepsNoLocks() ? Store::NoLocking
                       : isRemoteFolder(path)       ? Store::Unreachable
                                                    : Store::NotStored;
        return store;
    }
    store.locked = true;
    for (int attempt = 1;; ++attempt) {
        store.read = guard.read();
        const RecordFileBytes& read = store.read;
        if (read.status == ReadStatus::Unreadable && read.unreachable) {
            store.result = Store::Unreachable;
            return store;
        }
        // Without the lock file only a file that is there can be written (in place); a file gone
        // meanwhile keeps the record here.
        if (!guard.holdsLockFile() && read.status == ReadStatus::Missing) {
            store.result = Store::NotStored;
            return store;
        }
        if (read.status == ReadStatus::Unreadable) {
            store.result = Store::Unreadable;
            return store;
        }
        // A file that has gone missing is not a class without pupils: it is written again whole.
        MenuRecordFile file = read.status == ReadStatus::Ok ? parseMenuRecordFile(read.bytes) : lastFile;
        const int at = file.rowFor(record.name, &store.existed);
        if (!at) {
            store.result = Store::Full;
            return store;
        }
        bool write = read.status != ReadStatus::Ok;
        if (!store.existed) {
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
        store.file = file;
        if (written && write)
            store.written = bytes;
        store.row = at;
        store.result = written ? Store::Stored : Store::NotStored;
        return store;
    }
}

void ClassRecords::sendToServer()
{
    if (!m_onServer)
        return;
    if (m_roundOut) {
        m_roundAgain = true;
        return;
    }
    holdRun();
    ServerRound round;
    round.folder = m_folder;
    round.ensureFiles = m_ensureFiles;
    round.pupils = m_journal->pupilsToSend(m_folder, m_run) + m_unjournaled;
    // A file gone missing on the server is written again from the file as this program last read
    // it there, never from the device's copy (a teacher may have cleared the folder since).
    if (m_lastFileFromServer)
        round.lastFile = m_lastFile;
    round.folderChanges = m_folderChanges;
    m_ensureFiles = false;
    m_roundOut = true;
    m_courier->send<ServerAnswer>(
        [round] { return serverRound(round); },
        [this, round](const ServerAnswer& answer) { serverAnswered(round, answer); });
}

// On the courier's thread: nothing of the object's is touched.
ClassRecords::ServerAnswer ClassRecords::serverRound(const ServerRound& round)
{
    ServerAnswer answer;
    const QString path = recordFilePath(round.folder, menuFileName());
    if (round.ensureFiles) {
        // A record file that has gone missing since it was read comes back with its pupils.
        QByteArray menuFile = encodeCp932(menuRecordHeader() + QStringLiteral("\r\n"));
        QByteArray known;
        if (round.lastFile.rowCount > 1 && serialiseMenuRecordFile(round.lastFile, &known))
            menuFile = known;
        answer.filesUsable = createIfAbsent(path, menuFile);
        answer.filesUsable =
            createIfAbsent(recordFilePath(round.folder, streakFileName()), newStreakFile()) &&
            answer.filesUsable;
    }
    MenuRecordFile last = round.lastFile;
    for (const PendingPupil& pending : round.pupils) {
        FileStore store = storeInFile(path, pending.record, false, pending.menuScored, last);
        // A file that changed under every try (other programs writing it at the same moment) is
        // tried again after a pause: nobody waits for this thread.
        for (int pause = 1; store.result == Store::NotStored && pause <= NotStoredRetries; ++pause) {
            QThread::msleep(QRandomGenerator::global()->bounded(NotStoredPauseMs * pause));
            store = storeInFile(path, pending.record, false, pending.menuScored, last);
        }
        answer.stored.append(store.result);
        if (store.file)
            last = *store.file;
        if (store.result == Store::Unreachable) {
            // The rest waits for the server too; no reading is tried.
            answer.read.status = ReadStatus::Unreadable;
            answer.read.unreachable = true;
            return answer;
        }
        if (store.result != Store::Stored && store.result != Store::Full)
            break; // the file is locked, unreadable or refused: the rest waits for the next round
    }
    answer.read = readRecordFile(path);
    return answer;
}

void ClassRecords::serverAnswered(const ServerRound& round, const ServerAnswer& answer)
{
    m_roundOut = false;
    const bool thisFolder = round.folderChanges == m_folderChanges;
    QList<Notice> notices;
    for (qsizetype i = 0; i < answer.stored.size(); ++i) {
        const PendingPupil& sent = round.pupils.at(i);
        const Store result = answer.stored.at(i);
        if (result == Store::Stored || result == Store::Full) {
            // In the file, or never to be (the class has no free row left for a new name).
            m_journal->forgetSent(round.folder, sent, m_run);
            m_unjournaled.removeOne(sent);
            if (!thisFolder)
                continue;
            if (result == Store::Full) {
                notices.append(Notice::ClassFull);
            } else if (sent.record.name == m_signedInName && sent.menuScored) {
                // The menu is in the file now: a later save takes the file's, which may be newer.
                m_menuScored = false;
                m_toldNotSaved = false;
            }
        } else if (thisFolder && result != Store::Unreachable && result != Store::Unreadable &&
                   result != Store::Busy && !m_toldNotSaved) {
            // A file other programs kept locked all the while (a whole class sending at once as
            // the server comes back) is tried again in a while, as a silent server is: not told.
            m_toldNotSaved = true;
            notices.append(noticeFor(result));
        }
    }
    const RecordFileBytes& read = answer.read;
    if (thisFolder) {
        const QString path = menuFilePath();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (read.status == ReadStatus::Ok) {
            m_journal->keepCopy(m_folder, read.bytes);
            m_unreadable = false;
            m_tooLarge = false;
            m_fileSeen = true;
            m_missedSinceMs = -1;
            m_toldUnreachable = false;
            notices.append(takeFile(read.bytes, path));
            m_lastFileFromServer = true;
        } else if (read.unreachable) {
            if (m_missedSinceMs < 0)
                m_missedSinceMs = now;
            // The teacher who has just chosen the folder is told at once; a class in the middle of
            // a lesson once the server has been out of reach for long.
            if (round.ensureFiles)
                m_ensureFiles = true;
            if (round.ensureFiles && !m_toldUnreachable) {
                notices.append(Notice::FolderUnreachable);
                m_toldUnreachable = true;
            } else if (!m_toldUnreachable && now - m_missedSinceMs >= UnreachableToldAfterMs) {
                notices.append(Notice::FolderUnreachable);
                m_toldUnreachable = true;
            }
        } else if (read.status == ReadStatus::Missing) {
            m_fileSeen = false;
            m_loaded = true;
        } else {
            m_unreadable = true;
            m_tooLarge = read.tooLarge;
            notices.append(read.tooLarge ? Notice::RecordsTooLarge : Notice::RecordsUnreadable);
        }
        if (round.ensureFiles && !answer.filesUsable && !read.unreachable)
            notices.append(Notice::FolderNotUsable);
    }
    if (m_roundAgain) {
        m_roundAgain = false;
        sendToServer();
    } else if (thisFolder && (read.unreachable || keptOnThisDevice() > 0) && !m_retryWaiting) {
        // What still waits goes again in a while, also when nobody does anything meanwhile.
        m_retryWaiting = true;
        QTimer::singleShot(RetryAfterMs, m_courier.get(), [this] {
            m_retryWaiting = false;
            sendToServer();
        });
    }
    if (m_serverAnswered)
        m_serverAnswered(notices);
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
        if (m_onServer) {
            sendToServer();
            return {};
        }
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
    if (m_onServer) {
        // Kept on this device first; the server gets it in the courier's next round. Nothing is
        // told as stored before the server has it: the window shows that records wait.
        keepPending({record, m_menuScored});
        sendToServer();
        return {};
    }
    const Stored stored = storePupil(record, false);
    if (stored.result == Store::Stored) {
        // The menu is in the file now: a later save takes the file's, which may be newer.
        m_menuScored = false;
        m_toldNotSaved = false;
        holdRun();
        m_journal->forgetPupil(m_folder, record.name, m_run);
        m_unjournaled.removeIf([&](const PendingPupil& kept) { return kept.record.name == record.name; });
        // The folder answers again: what this device kept for it goes too.
        sendKept();
        return {true, std::nullopt};
    }
    // Not in the folder: kept on this device until it is.
    if (stored.result != Store::Full)
        keepPending({record, m_menuScored});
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
    if (m_onServer) {
        // The files are made in the courier's next round; the notices come with its answer.
        m_ensureFiles = true;
        load();
        m_loaded = true;
        return {};
    }
    // A record file that has gone missing since it was read comes back with its pupils.
    QByteArray menuFile = encodeCp932(menuRecordHeader() + QStringLiteral("\r\n"));
    QByteArray known;
    if (m_lastFile.rowCount > 1 && serialiseMenuRecordFile(m_lastFile, &known))
        menuFile = known;
    bool usable = createIfAbsent(menuFilePath(), menuFile);
    QList<Notice> notices = load();
    usable = createIfAbsent(streakFilePath(), newStreakFile()) && usable;
    if (!usable)
        notices.append(Notice::FolderNotUsable);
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

    if (m_onServer)
        return signInWithoutWaiting(name);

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
                // The new pupil's row waits on this device until the folder takes it.
                keepPending({fresh, false});
                m_toldNotSaved = true;
                result.notice = noticeFor(stored.result);
            }
            break;
        }
        signedInAt(name, stored, result);
        row = stored.row;
    }
    signedIn(name, row, result);
    // The folder answers: what this device kept for it goes too (the pupil's own row is stored).
    if (folderAnswered)
        sendKept();
    return result;
}

// The pupil has a row (or none, when the file could not take one): what the device kept of the
// pupil is theirs, and the name list shows them.
void ClassRecords::signedInAt(const QString& name, const Stored& stored, SignInResult& result)
{
    result.known = stored.existed;
    if (stored.row)
        takeOverKept(name, stored.row, result);
    rebuildNameList(stored.row);
    result.nameListChanged = true;
}

// The name is taken: a new record run is credited to it.
void ClassRecords::signedIn(const QString& name, int row, SignInResult& result)
{
    m_signedInName = name;
    result.signedIn = true;
    if (row)
        result.record = m_table.pupil(row);
}

// What this device keeps of the pupil that the folder has not taken (a page closed or a program
// that ended during an outage) is the pupil's now: this program sends it, before anything the pupil
// does next, and the pupil goes on from it (the better best run, the menu scored last).
void ClassRecords::takeOverKept(const QString& name, int row, SignInResult& result)
{
    holdRun();
    for (const PendingPupil& kept : m_journal->pupilsToSend(m_folder, m_run, name) + m_unjournaled) {
        if (kept.record.name != name)
            continue;
        m_table.setPupil(row, merged(m_table.pupil(row), kept.record, kept.menuScored));
        result.known = result.known || kept.menuScored || kept.record.bestRun() > 0;
    }
}

// A folder on a server: the pupil is found in the records held here (the file as last read, or
// this device's copy of it) and plays at once; a new pupil's row is kept on this device and made
// in the file when the server answers (found by name there, so never twice).
SignInResult ClassRecords::signInWithoutWaiting(const QString& name)
{
    SignInResult result;
    if (!m_loaded) {
        // Nothing read yet and no copy on this device: the class starts from an empty list.
        m_loaded = true;
        m_fileSeen = true;
    }
    int row = 0;
    if (!m_unreadable) {
        PupilRecord fresh;
        fresh.name = name;
        fresh.setBestRun(0);
        const Stored stored = keepHere(fresh, true);
        if (stored.result == Store::Full) {
            result.notice = Notice::ClassFull;
            return result;
        }
        if (!stored.existed)
            keepPending({fresh, false});
        signedInAt(name, stored, result);
        row = stored.row;
    }
    signedIn(name, row, result);
    sendToServer();
    return result;
}

void ClassRecords::chooseFolder(const QString& folder)
{
    m_folder = folder;
    m_onServer = isRemoteFolder(folder);
    // What the server answers for the previous folder changes nothing here any more.
    ++m_folderChanges;
    m_roundAgain = false;
    m_ensureFiles = false;
    m_missedSinceMs = -1;
    m_toldUnreachable = false;
    if (m_onServer)
        m_loaded = false;
    // No pupil of the previous folder is carried into the new one.
    m_table = MenuRecordFile{};
    m_unreadable = false;
    m_tooLarge = false;
    m_lastFile = MenuRecordFile{};
    signOut();
}

} // namespace nibnib
