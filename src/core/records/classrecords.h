#pragma once
// The class's records: the menu record file of the data folder, the pupils it holds, the name
// list and the pupil who signed in. Every change goes through a verb; a verb returns what the
// pupil or the teacher is to be told, and the classroom shows it.

#include "core/base/notices.h"
#include "core/records/devicejournal.h"
#include "core/records/menurecordfile.h"
#include "core/records/pupilrecord.h"
#include "core/records/recordfileio.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

class QLockFile;

namespace nibnib {

namespace test {
struct ClassroomProbe;
}

class RecordCourier;

// What a sign-in came to.
struct SignInResult
{
    bool signedIn = false;        // false: the name was refused, nobody is signed in
    std::optional<Notice> notice; // what the pupil is told (also on a sign-in that went ahead)
    bool nameListChanged = false; // the name list was rebuilt from the file
    bool known = false;           // the records held the pupil already
    PupilRecord record;           // the pupil's record as the records hold it now
};

// What a save came to.
struct SaveResult
{
    bool stored = false;
    std::optional<Notice> notice;
};

// The class's records of a folder on a server never wait for the server: a change is kept on
// this device at once and the pupil goes on; the courier sends it, one request after another on a
// thread of its own, and what the server's answer changes (the file as it is now, a record that
// could not be stored) comes back through serverAnswered. Records of a folder on disk are read
// and written at once, as a file is.
class ClassRecords
{
public:
    ClassRecords();
    ~ClassRecords();
    ClassRecords(const ClassRecords&) = delete;
    ClassRecords& operator=(const ClassRecords&) = delete;

    // Start values: no records read, the data folder is this folder.
    void start(const QString& folder);
    // Where records that the folder did not take are kept (this device's, unless a test says).
    void keepOnThisDeviceIn(DeviceJournal& journal) { m_journal = &journal; }
    DeviceJournal& journal() const { return *m_journal; }

    // --- verbs ---
    // Reads the menu record file. The signed-in pupil's record is found again by name and keeps
    // what this program holds that the file does not. The name list is rebuilt.
    QList<Notice> load();
    // The data folder gets its two record files where they are missing; then the records are read.
    QList<Notice> ensureFiles();
    // The pupil signs in with the name as typed.
    SignInResult signIn(const QString& typed);
    // Re-reads the file under its lock, keeps the signed-in pupil's record and rewrites the file.
    SaveResult save();
    // The signed-in pupil's new best run, and the menu the pupil scored, go into the record and
    // are saved; nothing happens while no pupil's record is selected.
    SaveResult saveBestRun(qint16 run);
    SaveResult saveMenu(const std::array<QString, PupilRecord::Dishes>& dishes);
    // Nobody is signed in any more; nothing is credited to anyone.
    void signOut();
    // The chosen folder becomes the data folder; no pupil of the previous folder is carried over.
    void chooseFolder(const QString& folder);
    // The drive last chosen in the data folder dialog, remembered while the program runs.
    void chooseDrive(const QString& drive) { m_drive = drive; }

    // Told when the folder's server has answered (or has not, in time): the records here follow
    // the file, and the notices are the pupil's or the teacher's to see.
    void onServerAnswered(std::function<void(const QList<Notice>&)> told)
    {
        m_serverAnswered = std::move(told);
    }
    // The courier of the folder's requests (the champion and the answers go with it, in turn).
    RecordCourier& courier() { return *m_courier; }
    // The data folder is on a server: its records go through the courier.
    bool onServer() const { return m_onServer; }
    // Something has been given to the server that has not answered yet.
    bool sending() const;
    // This program's id among the programs that keep records on this device.
    const QString& run() const { return m_run; }

    // --- what the views read ---
    const QString& folder() const { return m_folder; }
    const QString& drive() const { return m_drive; }
    QString menuFilePath() const;
    QString streakFilePath() const;
    bool loaded() const { return m_loaded; }
    // Records are read from and saved to a menu record file in the data folder.
    bool kept() const;
    // How many records of this folder wait on this device for the folder to take them.
    qsizetype keptOnThisDevice() const;
    // Why they are not; nothing while they are kept.
    std::optional<RecordsNotKept> whyNotKept() const;
    const QStringList& nameList() const { return m_names; }
    // The name the pupil signed in with, as the files hold it; empty while nobody is signed in.
    const QString& signedInName() const { return m_signedInName; }
    // The signed-in pupil's row (1 to 100), found by name in the records held here; 0 while no row
    // is selected: nobody is signed in, or the menu record file was not read (missing, unreadable),
    // so that no save goes over that file.
    int pupilRow() const { return m_loaded && !m_unreadable ? heldRow() : 0; }
    // The record of row 1 to 100 as this program holds it.
    PupilRecord pupil(int row) const { return m_table.pupil(row); }

private:
    friend struct test::ClassroomProbe; // a best run held but not saved yet, no row selected
    enum class Store
    {
        Stored,
        NotStored,
        Busy,        // another program kept the file's lock all the while
        Unreachable, // the folder's server did not answer, or refused
        NoLocking,   // the folder's server keeps no locks
        Unreadable,
        Full
    };
    // What the pupil is told of a record that was not stored.
    static Notice noticeFor(Store result);
    struct Stored
    {
        Store result = Store::NotStored;
        int row = 0;          // where the pupil's record is (in the file, or only here when not stored)
        bool existed = false; // the records already held the pupil
    };
    Stored storePupil(const PupilRecord& record, bool signingIn);
    Stored storePupil(const PupilRecord& record, bool signingIn, bool menuScored);
    // What storing one record in the file came to (the folder's files only; nothing of this
    // object's, so that the courier's thread may do it).
    struct FileStore
    {
        Store result = Store::NotStored;
        int row = 0;
        bool existed = false;
        bool locked = false;                // the file's lock was had (else nothing was read)
        RecordFileBytes read;               // the file as read under the lock
        std::optional<MenuRecordFile> file; // the file as it is now, when it was read or written
        QByteArray written;                 // the bytes written, when the file was
    };
    static FileStore storeInFile(const QString& path, const PupilRecord& record, bool signingIn,
                                 bool menuScored, const MenuRecordFile& lastFile);
    // The records this device kept for the folder are stored, as long as the folder takes them.
    void sendKept();
    Stored keepHere(const PupilRecord& record, bool signingIn);
    // The program's own run on this device is held (its records are not another program's to send).
    void holdRun();
    bool keepPending(const PendingPupil& pupil);

    // --- a folder on a server ---
    struct ServerRound;
    struct ServerAnswer;
    // What this device keeps for the folder goes to the server, and the file is read again; one
    // round at a time (a change given meanwhile goes in the next round).
    void sendToServer();
    SignInResult signInWithoutWaiting(const QString& name);
    void takeOverKept(const QString& name, int row, SignInResult& result);
    void signedInAt(const QString& name, const Stored& stored, SignInResult& result);
    void signedIn(const QString& name, int row, SignInResult& result);
    static ServerAnswer serverRound(const ServerRound& round);
    void serverAnswered(const ServerRound& round, const ServerAnswer& answer);
    // The file's bytes (read now, or this device's copy) become the records held here; the signed-in
    // pupil's record keeps what this program holds that the file does not.
    QList<Notice> takeFile(const QByteArray& bytes, const QString& path);
    // The signed-in pupil's row in the records held here, also while the file cannot be read (a
    // reload carries the pupil's record over from it); 0 when none.
    int heldRow() const { return m_table.findPupil(m_signedInName); }
    void mirror(const MenuRecordFile& file);
    void rebuildNameList(int extraRow = 0);
    PupilRecord merged(const PupilRecord& file, const PupilRecord& ours) const;
    static PupilRecord merged(const PupilRecord& file, const PupilRecord& ours, bool menuScored);

    QString m_folder;
    QString m_drive;
    bool m_loaded = false;
    // The menu record file was there at the last reading or saving (what kept() goes by for a
    // folder on a server, which is not asked again at every answer).
    bool m_fileSeen = false;
    // The menu record file exists but could not be read: no row is selected and nothing is
    // saved over it until a load reads it again.
    bool m_unreadable = false;
    // ... because it is far larger than any class's records.
    bool m_tooLarge = false;
    // The pupil has been told that a record could not be stored; not told again until a save
    // succeeds, someone signs in or the data folder changes.
    bool m_toldNotSaved = false;
    // A new record run is credited to this name, not to whatever the name box holds by then.
    QString m_signedInName;
    // The signed-in pupil has scored a menu since signing in: the menu a save writes is this
    // program's; otherwise the file's (another computer's may be newer).
    bool m_menuScored = false;
    // The record file last loaded as UTF-8 or UTF-16, so that the teacher is told once, not at every
    // reload of the same file; empty once a load finds the file in CP932.
    QString m_toldUtf8Path;
    // The menu record file as it was last read or written. When the file has gone missing, a
    // save writes all of it again with the pupil's record, so nobody is lost.
    MenuRecordFile m_lastFile;
    // The records as this program holds them: the file as last read, and a pupil's record that
    // could not be stored yet.
    MenuRecordFile m_table;
    QStringList m_names;
    DeviceJournal* m_journal = &DeviceJournal::ofThisDevice();
    // This program's id in the journal, and its lock while the program runs.
    QString m_run;
    std::unique_ptr<QLockFile> m_runLock;
    // Records the journal could not keep (no application data folder): sent from memory.
    QList<PendingPupil> m_unjournaled;

    bool m_onServer = false;
    std::unique_ptr<RecordCourier> m_courier;
    std::function<void(const QList<Notice>&)> m_serverAnswered;
    bool m_roundOut = false;     // a round is with the courier
    bool m_roundAgain = false;   // something changed while it was
    bool m_ensureFiles = false;  // the next round makes the folder's missing record files
    quint64 m_folderChanges = 0; // a round's answer for another folder changes nothing here
    // When the server was last reached, or first missed since; the teacher is told once when it has
    // not been reached for long.
    qint64 m_missedSinceMs = -1;
    bool m_toldUnreachable = false;
    bool m_retryWaiting = false;       // a round is due in a while
    bool m_lastFileFromServer = false; // the file last read came from the server, not the copy
};

} // namespace nibnib
