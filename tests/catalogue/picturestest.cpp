// The compiled-in pictures: every food, dish and program picture is there at its size, shows
// something colourful, and no two of them are the same image.
#include "pictures.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <cstdlib>

namespace {

struct Expected
{
    QString path;
    QSize size;
    bool transparentBackground;
};

QList<Expected> expectedPictures()
{
    QList<Expected> all;
    for (int food = 1; food <= 86; ++food)
        all.append({QStringLiteral(":/pictures/food/%1.png").arg(food, 2, 10, QLatin1Char('0')),
                    QSize(64, 64), true});
    const int dishesPerList[] = {30, 25, 29};
    for (int list = 0; list < 3; ++list) {
        for (int dish = 1; dish <= dishesPerList[list]; ++dish) {
            all.append(
                {QStringLiteral(":/pictures/dish/%1-%2.png").arg(list).arg(dish, 2, 10, QLatin1Char('0')),
                 QSize(96, 96), true});
        }
    }
    all.append({QStringLiteral(":/pictures/icon.png"), QSize(256, 256), true});
    all.append({QStringLiteral(":/pictures/icon-48.png"), QSize(48, 48), true});
    all.append({QStringLiteral(":/pictures/icon-128.png"), QSize(128, 128), true});
    all.append({QStringLiteral(":/pictures/splash.png"), QSize(145, 177), false});
    all.append({QStringLiteral(":/pictures/init.png"), QSize(32, 32), true});
    return all;
}

bool isIcon(const QString& path)
{
    return path.startsWith(QLatin1String(":/pictures/icon"));
}

// The picture shrunk to 16 x 16 on white: two pictures a child cannot tell apart have nearly
// the same print, whatever their sizes.
QImage print(const QImage& picture)
{
    QImage out(16, 16, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return out;
}

double meanDifference(const QImage& a, const QImage& b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            sum += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) +
                   std::abs(qBlue(pa) - qBlue(pb));
        }
    }
    return double(sum) / (a.width() * a.height() * 3);
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { nibnib::initPictures(); }

    void exactlyTheExpectedFiles()
    {
        QSet<QString> present;
        QDirIterator it(QStringLiteral(":/pictures"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            present.insert(it.next());
        QSet<QString> expected;
        for (const Expected& e : expectedPictures())
            expected.insert(e.path);
        const QSet<QString> missing = expected - present;
        const QSet<QString> extra = present - expected;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.values()).join(QLatin1Char(' '))));
        QVERIFY2(extra.isEmpty(), qPrintable(QStringList(extra.values()).join(QLatin1Char(' '))));
    }

    void pictureShowsSomething_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("transparentBackground");
        for (const Expected& e : expectedPictures())
            QTest::newRow(qPrintable(e.path)) << e.path << e.size << e.transparentBackground;
    }

    void pictureShowsSomething()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(bool, transparentBackground);
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), "not a readable image");
        QCOMPARE(image.size(), size);

        qint64 covered = 0, clear = 0, coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                if (c.alpha() == 0)
                    ++clear;
                if (c.alpha() >= 128) {
                    ++covered;
                    if (c.hsvSaturationF() >= 0.3f && c.valueF() >= 0.25f)
                        ++coloured;
                }
            }
        }
        const qint64 area = qint64(size.width()) * size.height();
        QVERIFY2(covered * 100 >= area * 15,
                 qPrintable(QStringLiteral("only %1 of %2 pixels drawn").arg(covered).arg(area)));
        QVERIFY2(coloured * 100 >= area * 5,
                 qPrintable(QStringLiteral("only %1 of %2 pixels have colour").arg(coloured).arg(area)));
        if (transparentBackground) {
            QVERIFY2(clear * 100 >= area * 10,
                     qPrintable(QStringLiteral("background not transparent: %1 clear pixels").arg(clear)));
        }
    }

    void noTwoPicturesAlike()
    {
        const QList<Expected> all = expectedPictures();
        QList<QImage> images, prints;
        for (const Expected& e : all) {
            images.append(QImage(e.path).convertToFormat(QImage::Format_ARGB32));
            prints.append(print(images.last()));
        }
        QStringList alike;
        for (qsizetype i = 0; i < all.size(); ++i) {
            for (qsizetype j = i + 1; j < all.size(); ++j) {
                if (isIcon(all.at(i).path) && isIcon(all.at(j).path))
                    continue; // one picture in three sizes
                const double d = meanDifference(prints.at(i), prints.at(j));
                if (images.at(i) == images.at(j) || d < 4.0)
                    alike.append(all.at(i).path + QStringLiteral(" ~ ") + all.at(j).path +
                                 QStringLiteral(" (%1)").arg(d, 0, 'f', 2));
            }
        }
        QVERIFY2(alike.isEmpty(), qPrintable(alike.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "picturestest.moc"
