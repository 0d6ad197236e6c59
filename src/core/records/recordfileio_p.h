#pragma once
// Seams of the record file writing that tests use to reach the fallback paths.

#include <QByteArray>
#include <QString>

namespace nibnib {

// Replaces a file as a whole (by default a QSaveFile: temporary file, then rename).
using AtomicReplaceFunction = bool (*)(const QString& path, const QByteArray& bytes);
// nullptr restores the default.
void setAtomicReplaceForTest(AtomicReplaceFunction function);
// A test has set its own replacement: nothing else replaces a file whole either.
bool atomicReplaceSetForTest();
// A replacement that fails the way a folder refusing new files does.
bool atomicReplaceRefusing(const QString& path, const QByteArray& bytes);

} // namespace nibnib
