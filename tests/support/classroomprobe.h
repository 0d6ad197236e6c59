#pragma once
// What a test sets up in the records that no verb reaches: rows already in the table, a row
// number, a run stored in the table by another program.

#include "classroom/classroom.h"

namespace nibnib::test {

struct ClassroomProbe
{
    static SharedState& records(Classroom& classroom) { return classroom.m_state; }
};

} // namespace nibnib::test
