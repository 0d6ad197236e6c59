// A folder's address on a server as a teacher types it: the user name and password as typed, any
// character in them, the one form the program uses afterwards, and no password over plain http
// except to this machine.
#include "core/records/folderaddress.h"
#include "core/records/recordpaths.h"

#include <QTest>

using namespace nibnib;

Q_DECLARE_METATYPE(nibnib::FolderAddress::Status)

class FolderAddressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedAddress_data();
    void typedAddress();
};

void FolderAddressTest::typedAddress_data()
{
    using Status = FolderAddress::Status;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("address"); // the program's form (Ok only)
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no user") << u" HTTPS://School.Example/records "_qs << Status::Ok
                             << u"https://school.example/records/"_qs << QString() << QString()
                             << u"HTTPS://School.Example/records"_qs;
    QTest::newRow("user and password") << u"https://class:himitsu@school.example/records/"_qs << Status::Ok
                                       << u"https://class:himitsu@school.example/records/"_qs << u"class"_qs
                                       << u"himitsu"_qs << u"https://class@school.example/records/"_qs;
    // Everything up to the last "@" is the user's, whatever it holds.
    QTest::newRow("# / ? @ in the password")
        << u"https://class:a#b/c?d@e@school.example:8443/records/"_qs << Status::Ok
        << u"https://class:a%23b%2Fc%3Fd%40e@school.example:8443/records/"_qs << u"class"_qs
        << u"a#b/c?d@e"_qs << u"https://class@school.example:8443/records/"_qs;
    QTest::newRow("colon and percent in the password")
        << u"https://class:a:b%41@school.example/"_qs << Status::Ok
        << u"https://class:a:b%2541@school.example/"_qs << u"class"_qs << u"a:b%41"_qs
        << u"https://class@school.example/"_qs;
    QTest::newRow("mail address as the user")
        << u"https://sensei@school.example:pw@school.example/records/"_qs << Status::Ok
        << u"https://sensei%40school.example:pw@school.example/records/"_qs << u"sensei@school.example"_qs
        << u"pw"_qs << u"https://sensei@school.example@school.example/records/"_qs;
    QTest::newRow("user without a password") << u"https://class@school.example/records"_qs << Status::Ok
                                             << u"https://class@school.example/records/"_qs << u"class"_qs
                                             << QString() << u"https://class@school.example/records"_qs;
    QTest::newRow("Japanese password")
        << u"https://class:ひみつ 1@school.example/records/"_qs << Status::Ok
        << u"https://class:%E3%81%B2%E3%81%BF%E3%81%A4%201@school.example/records/"_qs << u"class"_qs
        << u"ひみつ 1"_qs << u"https://class@school.example/records/"_qs;
    // An "@" in the folder's path, with no user before it.
    QTest::newRow("@ in the path") << u"https://school.example/a@b/"_qs << Status::Ok
                                   << u"https://school.example/a@b/"_qs << QString() << QString()
                                   << u"https://school.example/a@b/"_qs;
    QTest::newRow("space in the path") << u"https://school.example/my records/"_qs << Status::Ok
                                       << u"https://school.example/my%20records/"_qs << QString() << QString()
                                       << u"https://school.example/my records/"_qs;

    // Plain http: a password only to this machine.
    for (const char* host :
         {"127.0.0.1:8080", "127.200.3.4", "localhost", "LocalHost:99", "[::1]:8080", "[0:0:0:0:0:0:0:1]"}) {
        const QString typed = u"http://class:pw@"_qs + QLatin1String(host) + u"/records/"_qs;
        const QString address = QUrl(u"http://"_qs + QLatin1String(host) + u"/records/"_qs)
                                    .toString(QUrl::FullyEncoded)
                                    .replace(u"http://"_qs, u"http://class:pw@"_qs);
        QTest::addRow("http to this machine, %s", host)
            << typed << Status::Ok << address << u"class"_qs << u"pw"_qs
            << u"http://class@"_qs + QLatin1String(host) + u"/records/"_qs;
    }
    for (const char* host : {"school.example", "192.168.1.10", "128.0.0.1", "127.0.0.1.example.com",
                             "localhost.example.com", "[::2]"}) {
        QTest::addRow("http elsewhere, %s", host)
            << u"http://class:pw@"_qs + QLatin1String(host) + u"/records/"_qs << Status::PasswordInClear
            << QString() << u"class"_qs << u"pw"_qs
            << u"http://class@"_qs + QLatin1String(host) + u"/records/"_qs;
    }
    // A user name alone is there for a password the program then asks for.
    QTest::newRow("http elsewhere, user alone")
        << u"http://class@school.example/records/"_qs << Status::PasswordInClear << QString() << u"class"_qs
        << QString() << u"http://class@school.example/records/"_qs;
    QTest::newRow("http elsewhere, nobody")
        << u"http://school.example/records/"_qs << Status::Ok << u"http://school.example/records/"_qs
        << QString() << QString() << u"http://school.example/records/"_qs;

    QTest::newRow("ftp") << u"ftp://class:pw@school.example/"_qs << Status::NotAnAddress << QString()
                         << QString() << QString() << u"ftp://class:pw@school.example/"_qs;
    QTest::newRow("a folder on disk") << u"/home/class/records"_qs << Status::NotAnAddress << QString()
                                      << QString() << QString() << u"/home/class/records"_qs;
    QTest::newRow("no host") << u"http:///records/"_qs << Status::NotAnAddress << QString() << QString()
                             << QString() << u"http:///records/"_qs;
    QTest::newRow("no host after the user")
        << u"https://class:pw@/records/"_qs << Status::NotAnAddress << QString() << u"class"_qs << u"pw"_qs
        << u"https://class@/records/"_qs;
    QTest::newRow("query") << u"https://school.example/records/?a=1"_qs << Status::NotAnAddress << QString()
                           << QString() << QString() << u"https://school.example/records/?a=1"_qs;
    QTest::newRow("fragment") << u"https://class:pw@school.example/records/#top"_qs << Status::NotAnAddress
                              << QString() << u"class"_qs << u"pw"_qs
                              << u"https://class@school.example/records/#top"_qs;
    QTest::newRow("port out of range")
        << u"https://class:pw@school.example:70000/"_qs << Status::NotAnAddress << QString() << u"class"_qs
        << u"pw"_qs << u"https://class@school.example:70000/"_qs;
}

void FolderAddressTest::typedAddress()
{
    QFETCH(QString, typed);
    QFETCH(FolderAddress::Status, status);
    QFETCH(QString, address);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, shown);
    const FolderAddress read = parseFolderAddress(typed);
    QCOMPARE(read.status, status);
    QCOMPARE(read.address(), address);
    QCOMPARE(read.userName, user);
    QCOMPARE(read.password, password);
    QCOMPARE(read.shown, shown);
    QVERIFY(password.isEmpty() || !read.shown.contains(password));
    if (status != FolderAddress::Status::Ok)
        return;
    // The network reads back the user name and password as typed, and the program never shows the
    // password.
    const QUrl url(address);
    QVERIFY(url.isValid());
    QCOMPARE(url.userName(), user);
    QCOMPARE(url.password(), password);
    QVERIFY(password.isEmpty() ||
            !shownPath(address).contains(QString::fromLatin1(QUrl::toPercentEncoding(password))));
    QVERIFY(mayCarryPassword(url) || password.isEmpty());
}

QTEST_GUILESS_MAIN(FolderAddressTest)
#include "folderaddresstest.moc"
