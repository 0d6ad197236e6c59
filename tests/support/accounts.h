#pragma once
// Pupils' accounts for the tests that run programs as other users of the machine (as root): the
// accounts, a copy of a program they may start, a shared folder with given access bits, and a
// file's access bits.

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

class QProcess;

namespace nibnib::test {

// A pupil's account of its own (a user and group id), or this test's own account.
struct Account
{
    uid_t uid = 0;
    gid_t gid = 0;
};
inline constexpr Account Own{~uid_t(0), ~gid_t(0)};
inline constexpr Account Aki{65533, 65533};
inline constexpr Account Ben{65534, 65534};

// The program as the account can start it: the build folder may lie where only this account may
// look (a home folder of mode 0700), so other accounts run a copy in a folder open to all. The
// program itself when no copy can be made.
QString programFor(const QString& program, Account account);

// Starts the process as the account with the usual umask 022, in the temporary folder.
// `inChild` runs in the child first, while it is still this test's account.
void prepareAs(QProcess& process, Account account, void (*inChild)() = nullptr);

// A folder with exactly these access bits (setgid and sticky bits too), owned by root and group;
// empty when it cannot be made so.
QString makeFolder(const QString& parent, const char* name, mode_t mode, gid_t group = 0);

// Gives the file or folder to the account, with these access bits.
bool setOwner(const QString& path, Account account, mode_t mode);

// The test's folders are reached by the other accounts.
bool openToAll(const QTemporaryDir& dir);

// The folders a class shares, as test data rows: the folder's access bits and group
// (folderMode, folderGroup), the group both pupils' accounts share (sharedGroup, 0 when each has
// its own) and the access bits new files are to get there (fileMode). `stickyRow` names the row
// of the folder anyone may add to but only owners remove from.
void addSharedFolderRows(const char* stickyRow);

// The access bits of the path itself (a link is not followed); 0 when it is not there.
mode_t modeOf(const QString& path);

} // namespace nibnib::test
