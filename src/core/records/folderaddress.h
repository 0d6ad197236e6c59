#pragma once
// The address of a data folder on a WebDAV server as a teacher types it (the data folder dialog's
// address box, the command line's folder), made into the one form the program uses from then on.
//
// A password is typed as it is: everything between "://" and the last "@" before the server's name
// is the user name and password ("https://class:a#b/c?d@e@school.example/records/" is the user
// "class" with the password "a#b/c?d@e"), and in the program's form both are percent-encoded, so
// that no "#", "/", "?", "@", ":" or "%" in them breaks the address. (An "@" that would leave a "/",
// "?" or "#" in the user name belongs to the folder's path instead: "https://host/a@b/" has no user.)

#include <QString>
#include <QUrl>

namespace nibnib {

// Whether a password may be sent to this address: over https, or over plain http only to this
// machine (localhost, 127.0.0.0/8, ::1), where it never crosses a network. Over plain http to
// another machine anyone on the way could read it.
bool mayCarryPassword(const QUrl& url);

struct FolderAddress
{
    enum class Status
    {
        Ok,
        NotAnAddress,    // not an http:// or https:// address of a folder on a server
        PasswordInClear, // a user name or password for plain http to another machine (mayCarryPassword)
    };
    Status status = Status::NotAnAddress;
    QString userName; // as typed; empty when the address has none
    QString password; // as typed (or set afterwards: a password read apart from the address); empty when none

    QUrl server;   // the address without user name and password (valid unless NotAnAddress)
    QString shown; // what was typed without its password, for messages (also when it is no address)

    // The address the program uses: scheme and server as QUrl writes them, the user name and
    // password percent-encoded, a "/" at the end. Empty unless the status is Ok.
    QString address() const;
};

// Reads a folder's address as typed (spaces around it taken away).
FolderAddress parseFolderAddress(const QString& typed);

} // namespace nibnib
