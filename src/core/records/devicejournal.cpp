/*
 * Keeps on the device a JSON journal of records that their data folder has not taken yet, grouped
 * by folder key, and a copy of each folder's menu file beside it under a hashed name. Every change
 * reads the whole journal, edits it and writes it back under a lock file; on WebAssembly it uses
 * the page's storage instead. For each folder the journal holds pupils' records tagged with the
 * run that kept them, one champion, answers by run and each run's answer-file address. A run shows
 * it is going on by holding its lock from holdRun, and pupilsToSend and adoptAnswers hand the
 * records of runs whose lock is free to the asking run. Reads go through folderPart, which reuses
 * the parsed journal until the file's size or time, or this process's change counter, moves.
 */
#include "core/records/devicejournal.h"

#include "core/records/remotefolder.h"
#ifdef Q_OS_WASM
#include "core/records/pagestorage.h"
#endif

#include <algorithm>
#include <atomic>
#include <functional>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace nibnib {

namespace {

// Two programs of one user on one device take turns; a change waits this long for the other's.
constexpr int JournalLockWaitMs = 3000;
// No journal comes near this: a class's records kept on one PC.
constexpr qint64 JournalMaxBytes = 32 * 1024 * 1024;

// Layout of the journal: "folders" maps a folder key to an object with a "pupils" array, a
// "champion" object, an "answers" object by run id and a "runFiles" object by run id.
const QString Folders = QStringLiteral("folders");
const QString Pupils = QStringLiteral("pupils");
const QString Champion = QStringLiteral("champion");
const QString Answers = QStringLiteral("answers");
const QString RunFiles = QStringLiteral("runFiles");

// Journal files this program has changed (a change and its reading can fall in one tick of the
// file's time, with the same size).
std::atomic<quint64> changes{0};

#ifdef Q_OS_WASM
// The page's storage keys the journal (one for the origin: its tabs share it, as a device's programs
// share the file) and a folder's copy of its file.
const QString JournalKey = QStringLiteral("nibnib-journal");
// It is followed by the same hashed name that copyPath gives the folder's copy file.
const QString CopyKey = QStringLiteral("nibnib-copy-");
#endif

// An empty path, a file that cannot be opened, one over JournalMaxBytes, or text that is not a
// JSON object all give an empty journal. On WebAssembly the path only decides whether to read at
// all, because the storage key is fixed.
QJsonObject readJournal(const QString& path)
{
#ifdef Q_OS_WASM
    const std::optional<QByteArray> stored = path.isEmpty() ? std::nullopt : pagestorage::read(JournalKey);
    return stored ? QJsonDocument::fromJson(*stored).object() : QJsonObject();
#endif
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > JournalMaxBytes)
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Reads, changes and writes the journal back whole under its lock. False when nothing could be
// written.
bool changeJournal(const QString& path, const std::function<void(QJsonObject&)>& change)
{
    // An empty path means there is no journal, as ofThisDevice gives when there is no application
    // data folder.
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WASM
    // The page's storage is changed whole in one call; the page's tabs run one at a time.
    QJsonObject stored = readJournal(path);
    change(stored);
    ++changes;
    return pagestorage::write(JournalKey, QJsonDocument(stored).toJson(QJsonDocument::Compact));
#endif
    // The folder is made first because the lock file lives beside the journal.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    // If another program holds the lock for longer than the wait, nothing is read or written and
    // the caller gets false.
    if (!lock.tryLock(JournalLockWaitMs))
        return false;
    // The journal is read again under the lock, so another program's change made meanwhile is kept
    // rather than overwritten.
    QJsonObject journal = readJournal(path);
    change(journal);
    // QSaveFile writes to a temporary file and replaces the journal only on commit, so a reader
    // never sees half a journal. On failure the lock goes with `lock`'s destruction.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(journal).toJson(QJsonDocument::Compact));
    const bool written = file.commit();
    // The counter moves even when the commit failed, so the next folderPart in this process reads
    // the file again, even if its size and time look unchanged.
    ++changes;
    return written;
}

// The folder's part of the journal, changed in place.
void changeFolder(QJsonObject& journal, const QString& key, const std::function<void(QJsonObject&)>& change)
{
    // The parts are copies, so each one is put back after the change. Sections left empty are
    // removed, and so is a folder left with nothing, so an idle folder leaves no key behind.
    QJsonObject folders = journal.value(Folders).toObject();
    QJsonObject folder = folders.value(key).toObject();
    change(folder);
    if (folder.value(Pupils).toArray().isEmpty())
        folder.remove(Pupils);
    if (folder.value(Answers).toObject().isEmpty())
        folder.remove(Answers);
    if (folder.value(RunFiles).toObject().isEmpty())
        folder.remove(RunFiles);
    if (folder.isEmpty())
        folders.remove(key);
    else
        folders.insert(key, folder);
    journal.insert(Folders, folders);
}

const QString RunKey = QStringLiteral("run");

// The run id is stored beside the record; pupilOf leaves it out, so callers read "run" from the
// entry itself.
QJsonObject toJson(const PendingPupil& pupil, const QString& run)
{
    QJsonArray menu;
    for (const QString& dish : pupil.record.menu)
        menu.append(dish);
    return {{QStringLiteral("name"), pupil.record.name},
            {QStringLiteral("best"), int(pupil.record.bestRun())},
            {QStringLiteral("menu"), menu},
            {QStringLiteral("menuScored"), pupil.menuScored},
            {RunKey, run}};
}

// Missing fields read as empty, 0 or false. "best" is clamped to 0..32767 to fit qint16. Menu
// entries past PupilRecord::Dishes are ignored, and missing ones keep their default.
PendingPupil pupilOf(const QJsonObject& json)
{
    PendingPupil pupil;
    pupil.record.name = json.value(QStringLiteral("name")).toString();
    pupil.record.setBestRun(qint16(qBound(0, json.value(QStringLiteral("best")).toInt(), 32767)));
    const QJsonArray menu = json.value(QStringLiteral("menu")).toArray();
    for (int i = 0; i < PupilRecord::Dishes && i < menu.size(); ++i)
        pupil.record.menu[std::size_t(i)] = menu.at(i).toString();
    pupil.menuScored = json.value(QStringLiteral("menuScored")).toBool();
    return pupil;
}

} // namespace

// Example: earlier has best 12 and menuScored true, later has best 9 and menuScored false. The
// result has later's name, best 12, earlier's menu and menuScored true. When both scored a menu,
// later's menu wins.
PendingPupil together(const PendingPupil& earlier, const PendingPupil& later)
{
    PendingPupil kept = later;
    if (earlier.record.bestRun() > kept.record.bestRun())
        kept.record.setBestRun(earlier.record.bestRun());
    if (!later.menuScored && earlier.menuScored) {
        kept.record.menu = earlier.record.menu;
        kept.menuScored = true;
    }
    return kept;
}

DeviceJournal::DeviceJournal(QString path) : m_path(std::move(path)) {}

// The static is built on the first call only. An empty application data location gives an empty
// path, so every keep returns false and every read is empty.
DeviceJournal& DeviceJournal::ofThisDevice()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    static DeviceJournal journal(
        folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("pending-records.json")));
    return journal;
}

QString DeviceJournal::folderKey(const QString& folder)
{
    if (isRemoteFolder(folder)) {
        QUrl url(folder);
        url.setPassword({});
        QString key = url.toString(QUrl::FullyEncoded | QUrl::NormalizePathSegments);
        if (!key.endsWith(QLatin1Char('/')))
            key += QLatin1Char('/');
        return key;
    }
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Only an entry with both the same name and the same run is merged, with the new record as
// `later`. It is then moved to the end; otherwise the record is appended. Records of one pupil
// kept by other runs stay separate.
bool DeviceJournal::keepPupil(const QString& folder, const PendingPupil& pupil, const QString& run)
{
    return changeJournal(m_path, [&](QJsonObject& journal) {
        changeFolder(journal, folderKey(folder), [&](QJsonObject& part) {
            QJsonArray pupils = part.value(Pupils).toArray();
            PendingPupil kept = pupil;
            for (qsizetype i = 0; i < pupils.size(); ++i) {
                const QJsonObject entry = pupils.at(i).toObject();
                const PendingPupil earlier = pupilOf(entry);
                if (earlier.record.name != pupil.record.name || entry.value(RunKey).toString() != run)
                    continue;
                kept = together(earlier, pupil);
                pupils.removeAt(i);
                break;
            }
            pupils.append(toJson(kept, run));
            part.insert(Pupils, pupils);
        });
    });
}

// The cached view is checked first, so with nothing kept for the folder no lock is taken and
// nothing is written.
void DeviceJournal::forgetPupils(const QString& folder, const std::function<bool(const QJsonObject&)>& which)
{
    if (pupils(folder).isEmpty())
        return;
    changeJournal(m_path, [&](QJsonObject& journal) {
        changeFolder(journal, folderKey(folder), [&](QJsonObject& part) {
            QJsonArray pupils = part.value(Pupils).toArray();
            // Going backwards keeps removeAt from shifting entries not yet visited.
            for (qsizetype i = pupils.size() - 1; i >= 0; --i) {
                if (which(pupils.at(i).toObject()))
                    pupils.removeAt(i);
            }
            part.insert(Pupils, pupils);
        });
    });
}

void DeviceJournal::forgetPupil(const QString& folder, const QString& name, const QString& run)
{
    forgetPupils(folder, [&](const QJsonObject& entry) {
        return entry.value(QStringLiteral("name")).toString() == name &&
               entry.value(RunKey).toString() == run;
    });
}

// operator== compares the whole decoded record: name, best run, menu and menuScored. A newer
// record the run kept since `sent` differs, so it stays.
void DeviceJournal::forgetSent(const QString& folder, const PendingPupil& sent, const QString& run)
{
    forgetPupils(folder, [&](const QJsonObject& entry) {
        return entry.value(RunKey).toString() == run && pupilOf(entry) == sent;
    });
}

// Decoded from the cached view; the run each entry belongs to is not returned.
QList<PendingPupil> DeviceJournal::pupils(const QString& folder) const
{
    QList<PendingPupil> found;
    const QJsonObject part = folderPart(folder);
    for (const QJsonValue& pupil : part.value(Pupils).toArray())
        found.append(pupilOf(pupil.toObject()));
    return found;
}

// The first pass, on the cached view, only decides whether any entry of another, ended run
// matches; only then is the journal locked and rewritten, where `adopted` is checked again against
// what the lock shows.
QList<PendingPupil> DeviceJournal::pupilsToSend(const QString& folder, const QString& run,
                                                const QString& onlyPupil)
{
    const QJsonArray kept = folderPart(folder).value(Pupils).toArray();
    auto adopted = [&](const QJsonObject& entry) {
        const QString owner = entry.value(RunKey).toString();
        return owner != run &&
               (onlyPupil.isEmpty() || entry.value(QStringLiteral("name")).toString() == onlyPupil) &&
               runEnded(owner);
    };
    bool othersEnded = false;
    for (const QJsonValue& entry : kept)
        othersEnded = othersEnded || adopted(entry.toObject());
    if (othersEnded) {
        // The ended runs' records become this run's, each pupil's as one record.
        changeJournal(m_path, [&](QJsonObject& journal) {
            changeFolder(journal, folderKey(folder), [&](QJsonObject& part) {
                QJsonArray pupils = part.value(Pupils).toArray();
                QJsonArray stay;
                QList<PendingPupil> mine;
                // Entries neither own nor adopted stay in their order. Own and adopted ones are
                // merged by name into one record per pupil, appended after the rest under this
                // run's id.
                for (const QJsonValue& value : pupils) {
                    const QJsonObject entry = value.toObject();
                    const QString owner = entry.value(RunKey).toString();
                    const bool own =
                        owner == run &&
                        (onlyPupil.isEmpty() || entry.value(QStringLiteral("name")).toString() == onlyPupil);
                    if (!own && !adopted(entry)) {
                        stay.append(entry);
                        continue;
                    }
                    const PendingPupil pupil = pupilOf(entry);
                    auto same = std::find_if(mine.begin(), mine.end(), [&](const PendingPupil& other) {
                        return other.record.name == pupil.record.name;
                    });
                    // This run's own record of the pupil is the later one.
                    if (same == mine.end())
                        mine.append(pupil);
                    else
                        *same = owner == run ? together(*same, pupil) : together(pupil, *same);
                }
                for (const PendingPupil& pupil : mine)
                    stay.append(toJson(pupil, run));
                part.insert(Pupils, stay);
            });
        });
    }
    // This is read again through folderPart, which sees the moved counter. If the rewrite failed,
    // adopted records are not among the result.
    QList<PendingPupil> found;
    for (const QJsonValue& entry : folderPart(folder).value(Pupils).toArray()) {
        const PendingPupil pupil = pupilOf(entry.toObject());
        if (entry.toObject().value(RunKey).toString() == run &&
            (onlyPupil.isEmpty() || pupil.record.name == onlyPupil))
            found.append(pupil);
    }
    return found;
}

bool DeviceJournal::runEnded(const QString& run) const
{
    // A record kept by a program before records had their run's id has no program waiting on it.
    if (run.isEmpty())
        return true;
#ifdef Q_OS_WASM
    // Another tab's run is not in this page's files: the page's storage says whether it goes on.
    return pagestorage::runEnded(run);
#endif
    // A run whose program still goes on holds its lock; one that ended left it to be had.
    QLockFile alive(runLockPath(run));
    // tryLock(0) does not wait. Success means no program holds the run, and the lock is dropped at
    // once so the check keeps nothing.
    alive.setStaleLockTime(0);
    if (!alive.tryLock(0))
        return false;
    alive.unlock();
    return true;
}

// The new champion replaces the kept one only when its run is strictly greater. Example: kept 7,
// new 7 keeps the earlier name. The result is still true, because the journal was written.
bool DeviceJournal::keepChampion(const QString& folder, const PendingChampion& champion)
{
    return changeJournal(m_path, [&](QJsonObject& journal) {
        changeFolder(journal, folderKey(folder), [&](QJsonObject& part) {
            const QJsonObject earlier = part.value(Champion).toObject();
            if (!earlier.isEmpty() && earlier.value(QStringLiteral("run")).toInt() >= champion.run)
                return;
            part.insert(Champion, QJsonObject{{QStringLiteral("name"), champion.name},
                                              {QStringLiteral("run"), int(champion.run)}});
        });
    });
}

void DeviceJournal::forgetChampion(const QString& folder)
{
    if (champions(folder).isEmpty())
        return;
    changeJournal(m_path, [&](QJsonObject& journal) {
        changeFolder(journal, folderKey(folder), [&](QJsonObject& part) { part.remove(Champion); });
    });
}

// Zero or one champion, with the run clamped to 0..32767.
QList<PendingChampion> DeviceJournal::champions(const QString& folder) const
{
    const QJsonObject part = folderPart(folder);
    const QJsonObject champion = part.value(Champion).toObject();
    if (champion.isEmpty())
        return {};
    return {PendingChampion{champion.value(QStringLiteral("name")).toString(),
                            qint16(qBound(0, champion.value(QStringLiteral("run")).toInt(), 32767))}};
}

// An empty list succeeds without touching the journal. Each answer is stored as an array of
// strings, appended after what the run already kept.
bool DeviceJournal::keepAnswers(const QString& folder, const QString& run, const QList<QStringList>& answers)
{
    if (answers.isEmpty())
        return true;
    return changeJournal(m_path, [&](QJsonObject& journal) {
        changeFolder(journal, folderKey(folder), [&](QJsonObject& part) {
            QJsonObject runs = part.value(Answers).toObject();
            QJsonArray kept = runs.value(run).toArray();
            for (const QStringList& answer : answers)
                kept.append(QJsonArray::fromStringList(answer));
            runs.insert(run, kept);
            part.insert(Answers, runs);
        });
    });
}

// Answers go from the front, so `count` refers to the oldest ones. Example: 5 kept and count 3
// leaves the last 2. A count above what is kept empties the list, and the run's key is then
// removed.
void DeviceJournal::forgetAnswers(const QString& folder, const QString& run, qsizetype count)
{
    if (count <= 0)
        return;
    changeJournal(m_path, [&](QJsonObject& journal) {
        changeFolder(journal, folderKey(folder), [&](QJsonObject& part) {
            QJsonObject runs = part.value(Answers).toObject();
            QJsonArray kept = runs.value(run).toArray();
            for (qsizetype i = 0; i < count && !kept.isEmpty(); ++i)
                kept.removeFirst();
            if (kept.isEmpty())
                runs.remove(run);
            else
                runs.insert(run, kept);
            part.insert(Answers, runs);
        });
    });
}

// One address per run; a second call replaces the first.
bool DeviceJournal::keepRunFile(const QString& folder, const QString& run, const QString& url)
{
    return changeJournal(m_path, [&](QJsonObject& journal) {
        changeFolder(journal, folderKey(folder), [&](QJsonObject& part) {
            QJsonObject files = part.value(RunFiles).toObject();
            files.insert(run, url);
            part.insert(RunFiles, files);
        });
    });
}

// The quick check on the cached view: some run other than `run` has answers or a file. Example:
// answers for runs A and B with run A gives size 2 > 1. Otherwise no lock is taken and nothing is
// returned.
QList<QStringList> DeviceJournal::adoptAnswers(const QString& folder, const QString& run, QStringList* files)
{
    QList<QStringList> adopted;
    const QJsonObject part = folderPart(folder);
    const QJsonObject runs = part.value(Answers).toObject();
    const QJsonObject runFiles = part.value(RunFiles).toObject();
    auto othersThan = [&](const QJsonObject& byRun) { return byRun.size() > (byRun.contains(run) ? 1 : 0); };
    if (!othersThan(runs) && !othersThan(runFiles))
        return adopted;
    QStringList urls;
    const bool moved = changeJournal(m_path, [&](QJsonObject& journal) {
        changeFolder(journal, folderKey(folder), [&](QJsonObject& part) {
            QJsonObject runs = part.value(Answers).toObject();
            QJsonObject runFiles = part.value(RunFiles).toObject();
            QJsonArray mine = runs.value(run).toArray();
            // A run in both maps comes up twice; on its second visit its entries are already
            // removed, so nothing more happens.
            for (const QString& other : runs.keys() + runFiles.keys()) {
                if (other == run || !runEnded(other))
                    continue;
                for (const QJsonValue& answer : runs.value(other).toArray()) {
                    QStringList fields;
                    for (const QJsonValue& field : answer.toArray())
                        fields.append(field.toString());
                    adopted.append(fields);
                    mine.append(answer);
                }
                // Its file matters only for the answers taken over here.
                if (runs.contains(other) && runFiles.contains(other))
                    urls.append(runFiles.value(other).toString());
                // A file address with no answers of its run is dropped without being reported.
                runs.remove(other);
                runFiles.remove(other);
            }
            if (!mine.isEmpty())
                runs.insert(run, mine);
            part.insert(Answers, runs);
            part.insert(RunFiles, runFiles);
        });
    });
    // A failed write returns nothing and leaves `files` untouched.
    if (!moved)
        return {};
    // Answers not moved stay their run's, for a later program to adopt.
    if (files)
        *files = urls;
    return adopted;
}

// Each run's lock sits in "runs/" beside the journal, named by the run id; with no journal there
// is none.
QString DeviceJournal::runLockPath(const QString& run) const
{
    if (m_path.isEmpty())
        return {};
    return QFileInfo(m_path).dir().filePath(QStringLiteral("runs/") + run + QStringLiteral(".lock"));
}

// Returns null when there is no journal, when the folder cannot be made, or when another program
// holds the run. The caller keeps the run going for as long as it keeps the returned object,
// because destroying a QLockFile unlocks it.
std::unique_ptr<QLockFile> DeviceJournal::holdRun(const QString& run) const
{
    const QString path = runLockPath(run);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return nullptr;
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
#ifdef Q_OS_WASM
    pagestorage::holdRun(run);
#endif
    return lock;
}

// Cache key: the file's size (-1 while the file does not exist, so its appearing triggers a read),
// its modification time, the process's change counter for a change and read within one tick, and
// m_readOnce for the first call.
QJsonObject DeviceJournal::folderPart(const QString& folder) const
{
#ifdef Q_OS_WASM
    // Another tab may have changed it at any time; it is small and read from memory.
    return readJournal(m_path).value(Folders).toObject().value(folderKey(folder)).toObject();
#endif
    // Asked at every change the window shows: read again only when the file has changed.
    const QFileInfo file(m_path);
    const qint64 size = file.exists() ? file.size() : -1;
    const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
    const quint64 changed = changes.load();
    if (!m_readOnce || changed != m_readChanges || size != m_readSize || modified != m_readModified) {
        m_read = readJournal(m_path);
        m_readSize = size;
        m_readModified = modified;
        m_readChanges = changed;
        m_readOnce = true;
    }
    return m_read.value(Folders).toObject().value(folderKey(folder)).toObject();
}

// The name is the first 32 hex digits of the folder key's SHA-256, giving any address a
// fixed-length name that is usable as a file name.
QString DeviceJournal::copyPath(const QString& folder) const
{
    if (m_path.isEmpty())
        return {};
    const QByteArray name =
        QCryptographicHash::hash(folderKey(folder).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QFileInfo(m_path).dir().filePath(QStringLiteral("copies/") + QString::fromLatin1(name) +
                                            QStringLiteral(".ini"));
}

// Nothing is written when the stored copy already equals menuFile. On WebAssembly the copy is kept
// in base64 in the page's storage. Write failures are ignored.
void DeviceJournal::keepCopy(const QString& folder, const QByteArray& menuFile)
{
#ifdef Q_OS_WASM
    if (!m_path.isEmpty() && copy(folder) != menuFile)
        pagestorage::write(CopyKey + QFileInfo(copyPath(folder)).completeBaseName(), menuFile.toBase64());
    return;
#endif
    const QString path = copyPath(folder);
    if (path.isEmpty() || copy(folder) == menuFile || !QDir().mkpath(QFileInfo(path).path()))
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(menuFile);
        file.commit();
    }
}

// Empty when there is no copy, it cannot be read, or it is over JournalMaxBytes.
QByteArray DeviceJournal::copy(const QString& folder) const
{
#ifdef Q_OS_WASM
    if (m_path.isEmpty())
        return {};
    const std::optional<QByteArray> stored =
        pagestorage::read(CopyKey + QFileInfo(copyPath(folder)).completeBaseName());
    return stored ? QByteArray::fromBase64(*stored) : QByteArray();
#endif
    QFile file(copyPath(folder));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > JournalMaxBytes)
        return {};
    return file.readAll();
}

// Pupil entries (possibly several of one pupil, by different runs), plus one for a champion, plus
// every answer of every run. Example: 2 entries, a champion and answers 3 and 1 give 7.
qsizetype DeviceJournal::count(const QString& folder) const
{
    const QJsonObject part = folderPart(folder);
    qsizetype answers = 0;
    for (const QJsonValue& run : part.value(Answers).toObject())
        answers += run.toArray().size();
    return part.value(Pupils).toArray().size() + (part.contains(Champion) ? 1 : 0) + answers;
}

} // namespace nibnib
