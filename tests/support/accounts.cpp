/*
 * Runs test programs under other local accounts, and sets up folders and files with exact mode
 * bits for those accounts. programFor hands back a copy of a program in a temporary folder open to
 * all, and caches it per path for the rest of the process. prepareAs sets the child's umask and,
 * unless the account is Own, drops its groups, group and user before the program starts. The chown
 * calls to root and to other accounts need a privileged test process.
 */
#include "tests/support/accounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nibnib::test {

QString programFor(const QString& program, Account account)
{
    // Own's ids are the all-ones values, so only Own takes this branch and the program is not
    // copied.
    if (account.uid == Own.uid)
        return program;
    // Function statics: one folder and one cache live until the process ends, so a program is
    // copied at most once.
    static QTemporaryDir open;
    static QHash<QString, QString> copies;
    const auto found = copies.constFind(program);
    if (found != copies.cend())
        return *found;
    const QString path = QDir(open.path()).filePath(QFileInfo(program).fileName());
    // On any failure the original path is cached, so the copy is not tried again. A second program
    // with the same file name finds that path taken, and QFile::copy fails.
    if (!open.isValid() || chmod(QFile::encodeName(open.path()).constData(), 0755) != 0 ||
        !QFile::copy(program, path) || chmod(QFile::encodeName(path).constData(), 0755) != 0)
        return copies[program] = program;
    return copies[program] = path;
}

void prepareAs(QProcess& process, Account account, void (*inChild)())
{
    process.setChildProcessModifier([account, inChild] {
        umask(022);
        if (inChild)
            inChild();
        // setgroups and setgid come before setuid, because once the user id is dropped the child
        // can no longer change its groups. A failed step ends the child before the program starts.
        if (account.uid != Own.uid &&
            (setgroups(1, &account.gid) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0))
            _exit(120);
    });
    process.setWorkingDirectory(QDir::tempPath());
}

QString makeFolder(const QString& parent, const char* name, mode_t mode, gid_t group)
{
    const QString path = QDir(parent).filePath(QLatin1String(name));
    // mkpath also succeeds on an existing folder. chmod comes last, so the mode asked for, setgid
    // and sticky included, is what remains.
    if (!QDir().mkpath(path) || chown(QFile::encodeName(path).constData(), 0, group) != 0 ||
        chmod(QFile::encodeName(path).constData(), mode) != 0)
        return {};
    return path;
}

bool setOwner(const QString& path, Account account, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return chown(name.constData(), account.uid, account.gid) == 0 && chmod(name.constData(), mode) == 0;
}

bool openToAll(const QTemporaryDir& dir)
{
    return chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0;
}

void addSharedFolderRows(const char* stickyRow)
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("folderGroup");
    QTest::addColumn<int>("sharedGroup");
    QTest::addColumn<int>("fileMode");
    QTest::newRow("anyone may write") << 0777 << 0 << 0 << 0666;
    // Anyone may add files, but only a file's owner may remove or replace it (like /tmp).
    QTest::newRow(stickyRow) << 01777 << 0 << 0 << 0666;
    // The class's group, passed on to new files by the folder's setgid bit.
    QTest::newRow("the class's group") << 02770 << int(Ben.gid) << int(Ben.gid) << 0664;
}

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    // lstat reports a link's own bits; a missing path returns 0, the same value as a real mode of
    // 0.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Keeps the permission, setuid, setgid and sticky bits and drops the type. For example, a
    // folder made 02770 gives 02770.
    return st.st_mode & 07777;
}

} // namespace nibnib::test
