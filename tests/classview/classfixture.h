#pragma once
// A class that looks like a real one, written into a folder: pupils with Japanese names, their
// best runs and menus in the two record files, and a log of answers over some school days.

#include <QDate>
#include <QString>

namespace nibnib::fixture {

struct ClassShape
{
    int pupils = 25;
    int answers = 3000;
    int days = 20; // school days before `lastDay`, answers spread over them
    unsigned seed = 20261213;
};

// Writes Nibnib.ini, Nibnib.dat and Nibnib-answers.csv; the last answer is on the given day.
void writeClass(const QString& folder, const ClassShape& shape, const QDate& lastDay);

} // namespace nibnib::fixture
