// Start-up as a user sees it: from starting a program to its window titled so being mapped on the
// X display (an X MapNotify, so whatever the program shows first, a splash, is included), with the
// program's peak memory as /usr/bin/time -f %M reports it. Each run starts the program in a new
// empty working folder with a new empty home folder, and ends it once the window is mapped.
#pragma once

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace startupbench {

struct MappedRun
{
    double ms = 0;     // from just before the fork to the MapNotify
    double rssKiB = 0; // /usr/bin/time's %M
    double cpuMs = 0;  // user and system time of the program (and /usr/bin/time) up to its end
                       // right after the map: steadier than the time on a busy machine
};

class MappedStart
{
public:
    // Opens the display in $DISPLAY; check ok() before running.
    MappedStart();
    ~MappedStart();
    bool ok() const;
    QString error() const;

    // Runs `program arguments` once and waits (up to a minute) for its window titled `title`.
    // False, with error(), when the program ended or failed first.
    bool run(const QString& program, const QStringList& arguments, const QString& title, MappedRun& out);

private:
    struct Display;
    std::unique_ptr<Display> m_display;
    QString m_error;
};

} // namespace startupbench
