#pragma once
// What a test sets up that no verb reaches: a run part-way through the boards, a champion read
// earlier, a best run held in the records but not saved yet, no row selected, a journal of its own
// for what the folder does not take; and a pupil's best run field as the records hold it; and the
// wait for a folder's server to answer.

#include "core/classroom/classroom.h"
#include "core/records/classrecords.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace nibnib::test {

struct ClassroomProbe
{
    static Run& run(Classroom& classroom) { return classroom.m_run; }
    static Champion& champion(Classroom& classroom) { return classroom.m_champion; }
    // The pupil of this row has this best run in the records held here; the file is not written.
    static void holdBestRun(Classroom& classroom, int row, qint16 run)
    {
        ClassRecords& records = *classroom.m_records;
        PupilRecord record = records.m_table.pupil(row);
        record.setBestRun(run);
        records.m_table.setPupil(row, record);
    }
    // As after a sign-in while the menu record file could not be read: the pupil's row is not
    // selected, so nothing is stored for it.
    static void selectNoRow(Classroom& classroom) { classroom.m_records->m_loaded = false; }
    static void keepOnThisDeviceIn(Classroom& classroom, DeviceJournal& journal)
    {
        classroom.m_records->keepOnThisDeviceIn(journal);
    }
    static QString bestRunField(const PupilRecord& record) { return record.m_bestRunField; }
    // Runs the event loop until whatever was given to the folder's server has come back (a
    // folder on a server answers later than the verb); false if it never did.
    static bool waitForServer(Classroom& classroom, int ms = 120000)
    {
        QDeadlineTimer deadline(ms);
        while (classroom.recordsSending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return !classroom.recordsSending();
    }
};

} // namespace nibnib::test
