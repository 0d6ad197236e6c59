// The desktop program's transport: the module nibnib_network (Qt Network), loaded when a data
// folder on a server is first used, from beside the program or from the program's library folder.
// Without the module, every request fails as a server that does not answer.
#include "net/remotetransport.h"

#include "net/remotetransport_qt.h"

#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace nibnib {

namespace {

class ModuleTransport final : public RemoteTransport
{
public:
    RemoteReply send(const RemoteRequest& request) override
    {
        std::call_once(m_loaded, [this] { load(); });
        return m_transport ? m_transport->send(request) : RemoteReply{};
    }

    void shutDown() override
    {
        std::call_once(m_loaded, [] {}); // a module not loaded by now is not loaded at the end
        if (m_transport)
            m_transport->shutDown();
    }

private:
    void load()
    {
        const QDir program(QCoreApplication::applicationDirPath());
        QStringList folders{program.path()};
#ifdef NIBNIB_NETWORK_RELATIVE_DIR
        folders.append(QDir::cleanPath(program.filePath(QStringLiteral(NIBNIB_NETWORK_RELATIVE_DIR))));
#endif
        for (const QString& folder : folders) {
            QLibrary module(QDir(folder).filePath(QStringLiteral("nibnib_network")));
            if (auto make = reinterpret_cast<MakeRemoteTransportFunction>(
                    module.resolve(MakeRemoteTransportSymbol))) {
                // The module stays loaded: the transport's code is in it.
                m_transport.reset(make());
                return;
            }
        }
    }

    std::once_flag m_loaded;
    std::unique_ptr<RemoteTransport> m_transport;
};

} // namespace

std::unique_ptr<RemoteTransport> makeRemoteTransport()
{
    return std::make_unique<ModuleTransport>();
}

} // namespace nibnib
