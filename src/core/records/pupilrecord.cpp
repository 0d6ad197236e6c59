/*
 * Turns a pupil's record into its row's columns and back: column 0 is the name, 1 the best run's
 * field, and 2 to 6 the five dishes.
 */
#include "core/records/pupilrecord.h"

#include "core/records/menurecordfile.h"

namespace nibnib {

qint16 PupilRecord::bestRun() const
{
    return bestRunFromText(m_bestRunField);
}

void PupilRecord::setBestRun(qint16 run)
{
    // A field kept as read, such as "12点" (best run 12), becomes plain digits like "15" once set.
    m_bestRunField = QString::number(run);
}

PupilRecord PupilRecord::fromColumns(const MenuRecordRow& row)
{
    PupilRecord record;
    record.name = row[0];
    record.m_bestRunField = row[1];
    for (int dish = 0; dish < Dishes; ++dish)
        record.menu[dish] = row[dish + 2];
    return record;
}

MenuRecordRow PupilRecord::columns() const
{
    // Column 7 stays empty.
    MenuRecordRow row;
    row[0] = name;
    row[1] = m_bestRunField;
    for (int dish = 0; dish < Dishes; ++dish)
        row[dish + 2] = menu[dish];
    return row;
}

} // namespace nibnib
