#pragma once
// Where the record files are: the data folder joined with a file's name.

#include <QString>

namespace nibnib {

// A record file's path: the data folder joined with the file name (given with its leading
// separator) by the platform's separator; a drive root works.
QString recordFilePath(const QString& directory, const QString& fileName);

// True when the path names an existing ordinary file (not a folder, not hidden); false on any
// failure of the look-up.
bool FileExists(const QString& path);

} // namespace nibnib
