/*
 * Splits a typed remote folder address into server, user name and password, so that nothing in the
 * user's part, even "/", "@" or "#", is read as host, port or path. It also rebuilds the full
 * address from those parts. A password is let through only over https, or over http to this
 * machine.
 */
#include "core/records/folderaddress.h"

#include "core/records/remotefolder.h"

#include <QStringList>

namespace nibnib {

namespace {

// An IPv4 address of 127.0.0.0/8 in dotted form (QUrl writes "127.1" as "127.0.0.1").
bool isLoopbackIpv4(const QString& host)
{
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255 || !part.at(0).isDigit())
            return false;
    }
    return parts.at(0).toInt() == 127;
}

// Where the user's part ends: the last "@" that leaves no "/", "?" or "#" in the user name (the
// part before the first ":"); -1 when there is none.
qsizetype userInfoEnd(QStringView rest)
{
    // Tries each "@" from the last one back. Example: in "a@b:p@ss@host/x" the last one leaves the
    // user "a@b", with no "/", "?" or "#", so the password is "p@ss".
    for (qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0;
         at = at > 0 ? rest.lastIndexOf(QLatin1Char('@'), at - 1) : -1) {
        const QStringView userInfo = rest.first(at);
        const QStringView user = userInfo.first(
            userInfo.contains(QLatin1Char(':')) ? userInfo.indexOf(QLatin1Char(':')) : userInfo.size());
        if (!user.contains(QLatin1Char('/')) && !user.contains(QLatin1Char('?')) &&
            !user.contains(QLatin1Char('#')))
            return at;
    }
    return -1;
}

} // namespace

// https with any host; plain http only for localhost, ::1 or 127.x.x.x; any other scheme gets
// false.
bool mayCarryPassword(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host == QLatin1String("::1") || isLoopbackIpv4(host);
}

QString FolderAddress::address() const
{
    if (status != Status::Ok)
        return {};
    QUrl url = server;
    // Decoded: every character as typed, "%" included; QUrl encodes what the address needs.
    if (!userName.isEmpty() || !password.isEmpty())
        url.setUserName(userName, QUrl::DecodedMode);
    if (!password.isEmpty())
        url.setPassword(password, QUrl::DecodedMode);
    QString text = url.toString(QUrl::FullyEncoded);
    // The trailing slash matches the form that folderKey gives.
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}

FolderAddress parseFolderAddress(const QString& typedText)
{
    FolderAddress result;
    const QString typed = typedText.trimmed();
    result.shown = typed;
    if (!isRemoteFolder(typed))
        return result;
    const qsizetype schemeEnd = typed.indexOf(QLatin1String("://")) + 3;
    const QStringView rest = QStringView(typed).sliced(schemeEnd);
    const qsizetype at = userInfoEnd(rest);
    QStringView hostAndPath = rest;
    if (at >= 0) {
        const QStringView userInfo = rest.first(at);
        const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
        result.userName = (colon < 0 ? userInfo : userInfo.first(colon)).toString();
        if (colon >= 0)
            result.password = userInfo.sliced(colon + 1).toString();
        hostAndPath = rest.sliced(at + 1);
        result.shown = typed.first(schemeEnd) +
                       (result.userName.isEmpty() ? QString() : result.userName + QLatin1Char('@')) +
                       hostAndPath.toString();
    }
    // The server's part alone: nothing of the user's is left in it to be read as its port or path.
    const QUrl url(typed.first(schemeEnd) + hostAndPath.toString(), QUrl::TolerantMode);
    // Any user info, query or fragment still in the server part, or a missing host, rejects the
    // address.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return result;
    result.server = url;
    const bool credentials = !result.userName.isEmpty() || !result.password.isEmpty();
    result.status = credentials && !mayCarryPassword(url) ? FolderAddress::Status::PasswordInClear
                                                          : FolderAddress::Status::Ok;
    return result;
}

} // namespace nibnib
