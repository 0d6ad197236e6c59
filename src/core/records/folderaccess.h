#pragma once
// Files this program makes in a data folder that several accounts share (pupils with accounts of
// their own) must stay writable by everyone who may write the folder.

#include <QString>

namespace nibnib {

// Gives a file the group and other access its folder gives (a group-writable folder makes the file
// group-writable, a folder everybody may write makes it writable by everybody). Only adds access,
// and leaves a file alone that is not writable by its owner (kept read-only on purpose) or that
// belongs to another account.
void shareWithFolder(const QString& path);

} // namespace nibnib
