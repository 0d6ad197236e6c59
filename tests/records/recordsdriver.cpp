// A classroom PC for the multi-process record tests: signs one pupil in over a data folder and
// then saves that pupil's row again and again, as a pupil clearing boards does.
//
//   records_driver saves <folder> <name> <count> [<at>]
//                                                  count saves of best runs 1..count, then exit;
//                                                  with <at> (ms since the epoch) the sign-in
//                                                  waits for that moment, as a class told to
//                                                  press the button together does, and a save
//                                                  told to wait is tried again after a moment,
//                                                  as the notice asks the pupil (5 times at most)
//   records_driver create <folder> <name> <count>  the same, after making the record files that
//                                                  are missing (as OK in the folder dialog does)
//   records_driver forever <folder> <name>         saves runs 1 and 2 in turn until killed;
//                                                  prints "ready" once signed in and
//                                                  "saved" after each save
//   (a folder may be a WebDAV address, http://…/records/)
//   records_driver hold <folder> <file>            holds the file's locks as a save does,
//                                                  prints "held" (or "not held") and keeps them
//                                                  until its input closes
// Exit code 0 when every save was stored; 2 when one was not; 3 on a notice.
#include "core/classroom/classroom.h"
#include "core/records/recordfileguard.h"
#include "core/records/remotefolder.h"
#include "net/remotetransport_qt.h"
#include "tests/support/classroomprobe.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <QThread>

using namespace nibnib;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The folder may be on a WebDAV server.
    const std::unique_ptr<RemoteTransport> transport = makeQtRemoteTransport();
    installRemoteTransport(transport.get());
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 64;
    const QString mode = args.at(1);
    if (mode == QLatin1String("hold")) {
        const RecordFileGuard guard(QDir(args.at(2)).filePath(args.at(3)));
        std::printf(guard.isHeld() ? "held\n" : "not held\n");
        std::fflush(stdout);
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
    }
    Classroom classroom;
    classroom.start(args.at(2));
    const bool tryAgain = args.size() > 5;
    bool noticed = false;
    bool toldToWait = false; // since the last save that was stored
    QObject::connect(&classroom, &Classroom::noticeRequested, &classroom, [&](Notice n) {
        std::fprintf(stderr, "notice %d\n", int(n));
        if (tryAgain && n == Notice::RecordBusy)
            toldToWait = true;
        else
            noticed = true;
    });
    const bool onServer = isRemoteFolder(args.at(2));
    // A folder on a server: the save is stored once the server has answered and nothing of the
    // pupil waits on this device any more.
    auto saveRecords = [&] {
        if (!onServer)
            return classroom.saveRecords();
        classroom.saveRecords();
        if (!test::ClassroomProbe::waitForServer(classroom))
            return false;
        const QList<PendingPupil> waiting = classroom.records().journal().pupils(classroom.dataFolder());
        return std::none_of(waiting.begin(), waiting.end(), [&](const PendingPupil& pupil) {
            return pupil.record.name == classroom.records().signedInName();
        });
    };
    auto save = [&] {
        for (int tries = 0;; ++tries) {
            if (saveRecords()) {
                toldToWait = false;
                return true;
            }
            if (!toldToWait || tries == 5)
                return false;
            QThread::msleep(100);
        }
    };
    if (mode == QLatin1String("create"))
        classroom.ensureRecordFiles();
    else
        classroom.loadRecords();
    if (tryAgain) {
        const qint64 wait = args.at(5).toLongLong() - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0)
            QThread::msleep(wait);
    }
    classroom.signIn(args.at(3));
    if (onServer)
        test::ClassroomProbe::waitForServer(classroom);
    const int row = classroom.pupilRow();
    if (row < 1 || noticed)
        return 3;
    if (mode == QLatin1String("forever")) {
        std::printf("ready\n");
        std::fflush(stdout);
        for (int i = 0;; ++i) {
            test::ClassroomProbe::holdBestRun(classroom, classroom.pupilRow(), qint16(1 + i % 2));
            if (!saveRecords())
                return 2;
            std::printf("saved\n");
            std::fflush(stdout);
        }
    }
    const int count = args.size() > 4 ? args.at(4).toInt() : 1;
    for (int i = 1; i <= count; ++i) {
        test::ClassroomProbe::holdBestRun(classroom, classroom.pupilRow(), qint16(i));
        if (!save())
            return 2;
    }
    return noticed ? 3 : 0;
}
