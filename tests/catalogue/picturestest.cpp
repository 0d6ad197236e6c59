// The compiled-in pictures: every food, dish and program picture is there at its size, shows
// something colourful, and no two of them are the same image; each has a twin of twice the size
// with detail of its own, and the lookup gives the one a screen needs.
#include "pictures/pictures.h"
#include "core/catalogue/introlayout.h"
#include "pictures/picturelookup.h"
#include "pictures/picturepixels.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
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

// The pictures and, for all but the icon, their twins of twice the size.
QList<Expected> expectedPicturesAndTwins()
{
    QList<Expected> all;
    for (const Expected& e : expectedPictures()) {
        all.append(e);
        if (!isIcon(e.path))
            all.append({nibnib::pictureTwinPath(e.path), e.size * 2, e.transparentBackground});
    }
    return all;
}

// What a start shows: the first page's foods and decoration, the splash, the window's icon.
QStringList shownAtStart()
{
    QStringList paths;
    for (const nibnib::IntroFoodSlot& slot : nibnib::IntroLayout::Slots)
        paths.append(QStringLiteral(":/pictures/food/%1.png").arg(slot.position, 2, 10, QLatin1Char('0')));
    paths << QStringLiteral(":/pictures/init.png") << QStringLiteral(":/pictures/splash.png")
          << QStringLiteral(":/pictures/icon-48.png") << QStringLiteral(":/pictures/icon-128.png");
    return paths;
}

#ifdef NIBNIB_START_PIXELS
constexpr bool StartPixels = true;
#else
constexpr bool StartPixels = false;
#endif

QImage premultiplied(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Mean difference of all four channels of two images of one size, premultiplied so that the
// colour of clear pixels does not count.
double channelDifference(const QImage& a, const QImage& b)
{
    const QImage pa = premultiplied(a), pb = premultiplied(b);
    qint64 sum = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x) {
            sum += std::abs(qRed(ra[x]) - qRed(rb[x])) + std::abs(qGreen(ra[x]) - qGreen(rb[x])) +
                   std::abs(qBlue(ra[x]) - qBlue(rb[x])) + std::abs(qAlpha(ra[x]) - qAlpha(rb[x]));
        }
    }
    return double(sum) / (qint64(pa.width()) * pa.height() * 4);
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

// How sharp an image is: the mean square difference between neighbouring pixels, all four
// channels, premultiplied. Enlarging a picture smoothly spreads each edge over more pixels and
// lowers it; a picture drawn at the larger size keeps its edges one pixel wide.
double edgeEnergy(const QImage& image)
{
    const QImage p = premultiplied(image);
    const auto square = [](QRgb a, QRgb b) {
        const auto d = [](int u, int v) { return double(u - v) * (u - v); };
        return d(qRed(a), qRed(b)) + d(qGreen(a), qGreen(b)) + d(qBlue(a), qBlue(b)) +
               d(qAlpha(a), qAlpha(b));
    };
    double sum = 0;
    for (int y = 0; y + 1 < p.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        const auto* below = reinterpret_cast<const QRgb*>(p.constScanLine(y + 1));
        for (int x = 0; x + 1 < p.width(); ++x)
            sum += square(row[x], row[x + 1]) + square(row[x], below[x]);
    }
    return sum / (qint64(p.width()) * p.height());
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
        for (const Expected& e : expectedPicturesAndTwins())
            expected.insert(e.path);
        if (StartPixels) {
            for (const QString& path : shownAtStart())
                expected.insert(nibnib::picturePixelsPath(path));
        }
        const QSet<QString> missing = expected - present;
        const QSet<QString> extra = present - expected;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.values()).join(QLatin1Char(' '))));
        QVERIFY2(extra.isEmpty(), qPrintable(QStringList(extra.values()).join(QLatin1Char(' '))));
    }

    // A start reads the pictures it shows from their pixels (where the build keeps them, the
    // desktop's), and those are the very pixels the PNG reads as.
    void startPicturesAreTheirPngsPixels_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString& path : shownAtStart())
            QTest::newRow(qPrintable(path)) << path;
    }

    void startPicturesAreTheirPngsPixels()
    {
        QFETCH(QString, path);
        QCOMPARE(QResource(nibnib::picturePixelsPath(path)).isValid(), StartPixels);
        const QImage png(path);
        QVERIFY(!png.isNull());
        QCOMPARE(nibnib::programPicture(path).toImage(), premultiplied(png));
    }

    void pictureShowsSomething_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("transparentBackground");
        for (const Expected& e : expectedPicturesAndTwins())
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

    // A twin is the same picture as its small one, but drawn from the recipe at its own size: not
    // the small picture enlarged, smoothly or pixel by pixel.
    void twinHasItsOwnDetail_data()
    {
        QTest::addColumn<QString>("path");
        for (const Expected& e : expectedPictures()) {
            if (!isIcon(e.path))
                QTest::newRow(qPrintable(e.path)) << e.path;
        }
    }

    void twinHasItsOwnDetail()
    {
        QFETCH(QString, path);
        const QImage picture(path);
        const QImage twin(nibnib::pictureTwinPath(path));
        QVERIFY2(!twin.isNull(), "no twin");
        QCOMPARE(twin.size(), picture.size() * 2);

        const QImage smoothlyEnlarged =
            picture.scaled(twin.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage pixelDoubled =
            picture.scaled(twin.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QImage twinShrunk =
            twin.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        // The twin's edges are sharper than the picture smoothly enlarged (half as sharp again at least,
        // twice and more for most pictures),
        const double sharper = edgeEnergy(twin) / edgeEnergy(smoothlyEnlarged);
        QVERIFY2(sharper > 1.3, qPrintable(QStringLiteral("edges only %1 times as sharp").arg(sharper)));
        // it is not the blocks of each pixel doubled,
        const double fromBlocks = channelDifference(twin, pixelDoubled);
        QVERIFY2(fromBlocks > 0.5,
                 qPrintable(QStringLiteral("differs from the pixels doubled by only %1").arg(fromBlocks)));
        // and shrunk, it is the picture (the two differ by a tenth of a level or so).
        const double shrunk = channelDifference(twinShrunk, picture);
        QVERIFY2(shrunk < 1.0, qPrintable(QStringLiteral("differs from the picture by %1").arg(shrunk)));
    }

    // The lookup: the picture's own pixels at scale 1 and its own size, otherwise the twin (taken
    // as it is at scale 2, shrunk to the pixels needed otherwise), marked with the scale so that
    // it paints at the asked size.
    void lookupGivesThePixelsTheScaleNeeds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("logicalSize");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<bool>("fromTwin");

        const QString food = QStringLiteral(":/pictures/food/17.png");
        const QString dish = QStringLiteral(":/pictures/dish/1-03.png");
        QTest::newRow("food at 100%") << food << QSize(64, 64) << 1.0 << QSize(64, 64) << false;
        QTest::newRow("food at 200%") << food << QSize(64, 64) << 2.0 << QSize(128, 128) << true;
        QTest::newRow("food at 125%") << food << QSize(64, 64) << 1.25 << QSize(80, 80) << true;
        QTest::newRow("food at 150%") << food << QSize(64, 64) << 1.5 << QSize(96, 96) << true;
        QTest::newRow("food shrunk at 100%") << food << QSize(40, 30) << 1.0 << QSize(40, 30) << false;
        // A box larger than the picture, such as a quiz slot, takes the twin even at 100%.
        QTest::newRow("food in a larger box") << food << QSize(81, 73) << 1.0 << QSize(81, 73) << true;
        QTest::newRow("food in a larger box at 150%")
            << food << QSize(81, 73) << 1.5 << QSize(122, 110) << true;
        QTest::newRow("dish at 200%") << dish << QSize(96, 96) << 2.0 << QSize(192, 192) << true;
        QTest::newRow("dish at 100%") << dish << QSize(96, 96) << 1.0 << QSize(96, 96) << false;
        QTest::newRow("no scale counts as 1") << dish << QSize(96, 96) << 0.0 << QSize(96, 96) << false;
        QTest::newRow("sign-in decoration at 200%")
            << QStringLiteral(":/pictures/init.png") << QSize(32, 32) << 2.0 << QSize(64, 64) << true;
    }

    void lookupGivesThePixelsTheScaleNeeds()
    {
        QFETCH(QString, path);
        QFETCH(QSize, logicalSize);
        QFETCH(qreal, scale);
        QFETCH(QSize, pixels);
        QFETCH(bool, fromTwin);

        const QPixmap shown = nibnib::sharpPicture(path, logicalSize, scale);
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.size(), pixels);
        QCOMPARE(shown.devicePixelRatio(), scale > 0 ? scale : 1.0);
        QCOMPARE(shown.deviceIndependentSize().toSize(), logicalSize);

        const auto drawnFrom = [&pixels](const QString& file) {
            const QImage source(file);
            return source.size() == pixels
                       ? source
                       : source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        const double fromPicture = channelDifference(shown.toImage(), drawnFrom(path));
        const double fromItsTwin =
            channelDifference(shown.toImage(), drawnFrom(nibnib::pictureTwinPath(path)));
        // Scaling may round a little differently here, but the source shows: the other one is
        // further off by a whole level or more where it is enlarged.
        const double chosen = fromTwin ? fromItsTwin : fromPicture;
        const double other = fromTwin ? fromPicture : fromItsTwin;
        QVERIFY2(
            chosen < 0.5 && chosen < other,
            qPrintable(
                QStringLiteral("%1 from the picture, %2 from its twin").arg(fromPicture).arg(fromItsTwin)));
    }

    void lookupByCatalogueAndFailures()
    {
        const QPixmap food = nibnib::foodPicture(17, nibnib::FoodPictureSize, 2.0);
        QCOMPARE(premultiplied(food.toImage()),
                 premultiplied(QImage(QStringLiteral(":/pictures/food/17@2x.png"))));
        QCOMPARE(food.deviceIndependentSize().toSize(), nibnib::FoodPictureSize);
        const QPixmap dish = nibnib::dishPicture(1, 3, nibnib::DishPictureSize, 2.0);
        QCOMPARE(premultiplied(dish.toImage()),
                 premultiplied(QImage(QStringLiteral(":/pictures/dish/1-03@2x.png"))));

        QVERIFY(nibnib::sharpPicture(QStringLiteral(":/pictures/food/17.png"), QSize(0, 64), 2.0).isNull());
        QVERIFY(nibnib::sharpPicture(QStringLiteral(":/pictures/food/99.png"), QSize(64, 64), 1.0).isNull());
        QVERIFY(nibnib::foodPicture(0, nibnib::FoodPictureSize, 2.0).isNull());
        QCOMPARE(nibnib::pictureTwinPath(QStringLiteral(":/pictures/dish/0-12.png")),
                 QStringLiteral(":/pictures/dish/0-12@2x.png"));
    }
};

QTEST_MAIN(PicturesTest)
#include "picturestest.moc"
