#pragma once
// In the browser build, what this device keeps for a data folder lives in the page's own storage
// (the origin's localStorage, which outlives the tab and is shared by the origin's tabs at once),
// not in the program's files, which the page forgets when it closes. A program run says it is alive
// by a heartbeat there, and takes its leave when its page goes.

#include <optional>
#include <QByteArray>
#include <QString>

namespace nibnib::pagestorage {

// The stored text under the key; nothing when there is none.
std::optional<QByteArray> read(const QString& key);
// False when the page would not keep it (storage full or refused).
bool write(const QString& key, const QByteArray& value);
// The run says it is alive from now on, while its page runs.
void holdRun(const QString& run);
// No page has said for a while that the run is alive, or its page has gone.
bool runEnded(const QString& run);

} // namespace nibnib::pagestorage
