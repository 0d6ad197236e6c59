#pragma once
// Lock files left behind, written by hand for the tests of breaking them: what a QLockFile holds
// (the owner's process id, program, host name, machine id and boot id, a line each).

#include <QByteArray>
#include <QSysInfo>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nibnib::test {

inline QByteArray lockOwner(qint64 pid, const QByteArray& program, const QByteArray& host,
                            const QByteArray& machine, const QByteArray& boot)
{
    return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n' + machine + '\n' + boot + '\n';
}

// The id of a process of this machine that has ended.
inline qint64 goneProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The lock of the program that ended on this machine without removing it.
inline QByteArray goneOwner(const QByteArray& program)
{
    return lockOwner(goneProcess(), program, QSysInfo::machineHostName().toUtf8(),
                     QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId());
}

// The lock of the program on another PC (whether it still runs cannot be told from here).
inline QByteArray otherPcOwner(const QByteArray& program)
{
    return lockOwner(4242, program, "another-pc", "another-machine", "another-boot");
}

} // namespace nibnib::test
