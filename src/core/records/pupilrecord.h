#pragma once
// One pupil's record as the menu record file keeps it: the name, the best run and the dishes of
// the last scored menu.

#include "core/records/menurecordtable.h"

#include <array>
#include <QString>
#include <QtGlobal>

namespace nibnib {
namespace test {
struct ClassroomProbe;
}

struct PupilRecord
{
    static constexpr int Dishes = 5;

    QString name;
    std::array<QString, Dishes> menu; // dish names; empty for a free place

    // The best run: the leading decimal digits of its field (0 when there are none).
    qint16 bestRun() const;
    void setBestRun(qint16 run);

    // The record in a line's columns (name, best run, five dishes) and back.
    static PupilRecord fromColumns(const MenuRecordRow& row);
    MenuRecordRow columns() const;

    bool operator==(const PupilRecord&) const = default;

private:
    // The best run's field as the file holds it: text that is not only a number stays as it was
    // read until the pupil's best run changes.
    QString m_bestRunField;

    friend struct test::ClassroomProbe; // the field as held
};

} // namespace nibnib
