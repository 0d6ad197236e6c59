// `cmake --install` puts the program, its help file, the desktop entry, the AppStream metainfo and
// the icons in their places, and the desktop tools accept the entry and the metainfo.
#include "tests/packaging/packagingsupport.h"
#include "widgets/classview/printdialog.h"
#include "widgets/classview/printmodule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib::test;

class InstallTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        const Run install =
            run(QStringLiteral(NIBNIB_CMAKE), {QStringLiteral("--install"), QStringLiteral(NIBNIB_BUILD_DIR),
                                               QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY2(install.ok(), qPrintable(install.describe()));
    }

    void filesInTheirPlaces()
    {
        const QFileInfo program(installed("bin/nibnib"));
        QVERIFY(program.isFile());
        QVERIFY(program.isExecutable());
        QCOMPARE(fileBytes(installed("share/nibnib/NIBNIBHELP.HLP")), helpSource());
        QVERIFY(
            QFileInfo(installed(QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop")))
                .isFile());
        QVERIFY(
            QFileInfo(installed(QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml")))
                .isFile());
        for (const int size : {48, 128, 256}) {
            const QString icon = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size) +
                                           AppId + QStringLiteral(".png"));
            QCOMPARE(pngSize(icon), QSize(size, size));
        }
    }

    // The licence: the GPL text and the Debian copyright file with the documentation, and the same
    // licence named in the AppStream metainfo.
    void licence()
    {
        const QByteArray gpl = fileBytes(installed("share/doc/nibnib/LICENSE"));
        QVERIFY(gpl.contains("GNU GENERAL PUBLIC LICENSE"));
        QVERIFY(gpl.contains("Version 3, 29 June 2007"));
        const QByteArray copyright = fileBytes(installed("share/doc/nibnib/copyright"));
        QVERIFY(copyright.startsWith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
        QVERIFY(copyright.contains("\nFiles: *\n"));
        QVERIFY(copyright.contains("\nLicense: GPL-3.0-or-later\n"));
        const QByteArray metainfo =
            fileBytes(installed(QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml")));
        QVERIFY(metainfo.contains("<project_license>GPL-3.0-or-later</project_license>"));
    }

    // The installed program finds its help file at ../share/nibnib from where it lies; a build
    // finds it beside the built program.
    void helpFileWhereTheProgramLooks()
    {
        const QDir bin(installed("bin"));
        QVERIFY(QFileInfo(bin.filePath(QStringLiteral("../share/nibnib/NIBNIBHELP.HLP"))).isFile());
        const QFileInfo built(QStringLiteral(NIBNIB_BUILT_PROGRAM));
        QCOMPARE(fileBytes(built.dir().filePath(QStringLiteral("NIBNIBHELP.HLP"))), helpSource());
    }

    // The installed program finds its print module in a folder it searches from where it lies,
    // and a build beside the built program; the module offers what printing asks of it.
    void printModuleWhereTheProgramLooks()
    {
        for (const QString& program :
             {installed("bin"), QFileInfo(QStringLiteral(NIBNIB_BUILT_PROGRAM)).path()}) {
            bool found = false;
            for (const QString& folder : nibnib::printModuleFolders(program))
                found = found || QLibrary(QDir(folder).filePath(QStringLiteral("nibnib_print")))
                                     .resolve(nibnib::OpenPrintDialogSymbol);
            QVERIFY2(found, qPrintable(program));
        }
    }

    void desktopEntryAndMetainfoAgree()
    {
        const QString entry = QString::fromUtf8(
            fileBytes(installed(QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop"))));
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(entry.contains(QStringLiteral("\nExec=nibnib\n")));
        QVERIFY(entry.contains(QStringLiteral("\nIcon=") + AppId + QLatin1Char('\n')));
        QVERIFY(entry.contains(QStringLiteral("\nName[ja]=にぶにぶ\n")));
        QVERIFY(entry.contains(QStringLiteral("\nCategories=Education;\n")));
        const QString metainfo = QString::fromUtf8(fileBytes(
            installed(QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"))));
        QVERIFY(metainfo.contains(QStringLiteral("<id>") + AppId + QStringLiteral("</id>")));
        QVERIFY(metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">") + AppId +
                                  QStringLiteral(".desktop</launchable>")));
        QVERIFY(metainfo.contains(QStringLiteral("<binary>nibnib</binary>")));
        QVERIFY(
            metainfo.contains(QStringLiteral("<release version=\"%1\"").arg(QStringLiteral(NIBNIB_VERSION))));
    }

    void desktopEntryValidates()
    {
        const QString validate = tool("desktop-file-validate");
        if (validate.isEmpty())
            QSKIP("desktop-file-validate is not installed (desktop-file-utils)");
        const Run check =
            run(validate,
                {installed(QStringLiteral("share/applications/") + AppId + QStringLiteral(".desktop"))});
        QVERIFY2(check.ok() && check.out.trimmed().isEmpty(), qPrintable(check.describe()));
    }

    void metainfoValidates()
    {
        const QString appstreamcli = tool("appstreamcli");
        if (appstreamcli.isEmpty())
            QSKIP("appstreamcli is not installed (appstream)");
        const Run check =
            run(appstreamcli,
                {QStringLiteral("validate"), QStringLiteral("--no-net"),
                 installed(QStringLiteral("share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"))});
        QVERIFY2(check.ok(), qPrintable(check.describe()));
    }

private:
    QString installed(const QString& relative) const { return QDir(m_prefix.path()).filePath(relative); }
    QString installed(const char* relative) const { return installed(QString::fromUtf8(relative)); }
    static QByteArray helpSource()
    {
        return fileBytes(QStringLiteral(NIBNIB_SOURCE_DIR "/assets/help/NIBNIBHELP.HLP"));
    }

    QTemporaryDir m_prefix;
};

QTEST_GUILESS_MAIN(InstallTest)
#include "installtest.moc"
