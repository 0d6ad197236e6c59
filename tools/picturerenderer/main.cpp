// picturerenderer: draws every picture of the program from the picture table.
//
//   picturerenderer --table assets/pictures.tsv --out DIR [--icon-dir DIR] [--start-pixels]
//       writes DIR/food/NN.png, DIR/dish/L-PP.png, DIR/icon*.png, DIR/splash.png, DIR/init.png,
//       beside each (but the icon) its twin NAME@2x.png drawn twice as large,
//       and DIR/start.qrc, DIR/pictures.qrc and DIR/twins.qrc (all prefix /pictures: what a start
//       shows, the other pictures, the twins); with --start-pixels, what a start shows is in
//       start.qrc as its pixels, NAME.argb (picturepixels.h), and its PNG goes with the others;
//       the icons also as nibnib-48/128/256.png in --icon-dir, and all three in nibnib.ico there.
//   picturerenderer --table assets/pictures.tsv --sheet sheet.png [--select REGEX] [--zoom 2] [--scale 2]
//       lays the pictures with their names on one sheet to look at (--scale 2: the twins).
//
// It fails (exit code 1) when a recipe is wrong, an emoji or character is missing from its font,
// a picture comes out nearly empty, or two pictures are the same image.
#include "core/catalogue/introlayout.h"
#include "pictures/picturepixels.h"
#include "tools/picturerenderer/contactsheet.h"
#include "tools/picturerenderer/emojisprites.h"
#include "tools/picturerenderer/likeness.h"
#include "tools/picturerenderer/picturecanvas.h"
#include "tools/picturerenderer/picturetable.h"
#include "tools/picturerenderer/recipe.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <utility>

using namespace picturerenderer;

namespace {

const QString kTextFamily = QStringLiteral("Noto Sans CJK JP");

QString describe(const PictureTarget& t)
{
    return QStringLiteral("%1 %2 %3 (line %4)")
        .arg(kindName(t.entry->kind), t.entry->index, t.entry->name)
        .arg(t.entry->line);
}

// A picture that shows something covers a fair part of its area.
void checkNotEmpty(const QImage& image)
{
    qint64 covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                ++covered;
        }
    }
    if (covered * 10 < qint64(image.width()) * image.height())
        throw RecipeError(QStringLiteral("the picture is nearly empty"));
}

// Fails when two pictures are the same image. The icon's three sizes are one picture, and a twin
// drawn twice as large is the same drawing as its picture, so only the pictures at scale 1 count.
void checkAllDifferent(const QList<PictureTarget>& targets, const QList<QImage>& images, QTextStream& out)
{
    QList<QImage> prints;
    for (const QImage& image : images)
        prints.append(likenessPrint(image));
    QStringList clashes;
    QList<std::pair<double, QString>> pairs;
    for (qsizetype i = 0; i < images.size(); ++i) {
        for (qsizetype j = i + 1; j < images.size(); ++j) {
            if (targets.at(i).entry == targets.at(j).entry || targets.at(i).scale != 1 ||
                targets.at(j).scale != 1)
                continue;
            const bool identical = images.at(i) == images.at(j);
            const double d = likenessDistance(prints.at(i), prints.at(j));
            if (identical || d < kSameImageDistance) {
                clashes.append(QStringLiteral("  %1\n  and %2: %3")
                                   .arg(describe(targets.at(i)), describe(targets.at(j)),
                                        identical ? QStringLiteral("identical")
                                                  : QStringLiteral("distance %1").arg(d, 0, 'f', 2)));
            }
            pairs.append({d, describe(targets.at(i)) + QStringLiteral(" / ") + describe(targets.at(j))});
        }
    }
    if (!clashes.isEmpty())
        throw RecipeError(QStringLiteral("pictures that are the same image:\n") +
                          clashes.join(QLatin1Char('\n')));
    // The closest pairs, for whoever tunes the pictures.
    std::sort(pairs.begin(), pairs.end());
    for (qsizetype k = 0; k < std::min<qsizetype>(3, pairs.size()); ++k)
        out << "near pair at " << QString::number(pairs.at(k).first, 'f', 2) << ": " << pairs.at(k).second
            << "\n";
}

// Draws every target. A picture and its twin come from one drawing, made large enough for the
// twin, so the twin has the detail of the recipe and is not the small picture enlarged.
QList<QImage> drawAll(const QList<PictureTarget>& targets, EmojiSprites& emoji, QTextStream& out)
{
    QList<QImage> images;
    QList<std::pair<double, QString>> enlarged;
    for (qsizetype i = 0; i < targets.size();) {
        const PictureTarget& first = targets.at(i);
        const auto sameDrawing = [&first](const PictureTarget& t) {
            return t.entry == first.entry && t.shownSize() == first.shownSize();
        };
        qsizetype end = i;
        int largestScale = 1;
        for (; end < targets.size() && sameDrawing(targets.at(end)); ++end)
            largestScale = std::max(largestScale, targets.at(end).scale);
        try {
            PictureCanvas canvas(first.shownSize(), largestScale, emoji, kTextFamily);
            canvas.draw(parseRecipe(first.entry->recipe));
            for (; i < end; ++i) {
                images.append(canvas.result(targets.at(i).scale));
                checkNotEmpty(images.last());
            }
            if (largestScale > 1 && canvas.emojiEnlargement() > 1.0)
                enlarged.append({canvas.emojiEnlargement(), describe(first)});
        } catch (const RecipeError& e) {
            throw RecipeError(describe(targets.at(i)) + QStringLiteral(": ") + e.message());
        }
    }
    // Where a twin shows an emoji larger than the font stores it, that emoji is as sharp as the
    // font allows and no sharper; said here for whoever tunes the pictures.
    std::sort(enlarged.begin(), enlarged.end(), std::greater<>());
    if (!enlarged.isEmpty()) {
        out << enlarged.size() << " twins show an emoji larger than the font's bitmaps, most:";
        for (qsizetype k = 0; k < std::min<qsizetype>(3, enlarged.size()); ++k)
            out << " " << enlarged.at(k).second << " x" << QString::number(enlarged.at(k).first, 'f', 2);
        out << "\n";
    }
    return images;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw RecipeError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

QByteArray png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", 0)) // 0: smallest file
        throw RecipeError(QStringLiteral("cannot encode a PNG"));
    return data;
}

// The pixels the program gets from reading the PNG (picturepixels.h says the layout): the PNG
// decoded, not the drawing, so that both ways give the same pixels to the last bit.
QByteArray pixelsFile(const QByteArray& pngData)
{
    const QImage image =
        QImage::fromData(pngData, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw RecipeError(QStringLiteral("cannot read back a PNG"));
    QByteArray data(nibnib::PicturePixelsMagic);
    const auto appendWord = [&data](quint32 word) {
        const quint32 little = qToLittleEndian(word);
        data.append(reinterpret_cast<const char*>(&little), sizeof little);
    };
    appendWord(quint32(image.width()));
    appendWord(quint32(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            appendWord(line[x]);
    }
    return data;
}

// A Windows icon file holding the given PNG images (Windows Vista and later read PNG entries):
// a 6-byte header, a 16-byte entry per image, then the images.
QByteArray icoFile(const QList<QByteArray>& pngs, const QList<QSize>& sizes)
{
    QByteArray ico;
    auto put16 = [&ico](quint32 v) { ico += char(v & 0xff), ico += char((v >> 8) & 0xff); };
    auto put32 = [&](quint32 v) { put16(v & 0xffff), put16(v >> 16); };
    put16(0); // reserved
    put16(1); // an icon
    put16(quint32(pngs.size()));
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        ico += char(sizes.at(i).width() >= 256 ? 0 : sizes.at(i).width()); // 0 stands for 256
        ico += char(sizes.at(i).height() >= 256 ? 0 : sizes.at(i).height());
        ico += char(0); // no palette
        ico += char(0); // reserved
        put16(1);       // colour planes
        put16(32);      // bits per pixel
        put32(quint32(pngs.at(i).size()));
        put32(offset);
        offset += quint32(pngs.at(i).size());
    }
    for (const QByteArray& data : pngs)
        ico += data;
    return ico;
}

// The pictures a start shows: the window's icon (icon-48, icon-128; the About box's large one
// waits), the splash, the first page's decoration and its foods.
bool shownAtStart(const PictureTarget& target)
{
    switch (target.entry->kind) {
    case PictureKind::Dish:
        return false;
    case PictureKind::Icon:
        return target.file.startsWith(QLatin1String("icon-"));
    case PictureKind::Splash:
    case PictureKind::Init:
        return true;
    case PictureKind::Food:
        break;
    }
    for (const nibnib::IntroFoodSlot& slot : nibnib::IntroLayout::Slots) {
        if (target.entry->index.toInt() == slot.position)
            return true;
    }
    return false;
}

void writeOutput(const QString& dir, const QString& iconDir, const QList<PictureTarget>& targets,
                 const QList<QImage>& images, bool startPixels)
{
    QList<QByteArray> iconPngs;
    QList<QSize> iconSizes;
    QDir out(dir);
    if (!out.mkpath(QStringLiteral("food")) || !out.mkpath(QStringLiteral("dish")))
        throw RecipeError(QStringLiteral("cannot create %1").arg(dir));
    // Three resource files, compiled apart (and at the same time) and kept apart in the program:
    // what a start shows (the icon, the splash and the first page) lies close together, so that
    // a start reads only those few pages of the program file; the twins are read only on screens
    // with two pixels to one.
    const QByteArray head = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    QByteArray startQrc = head, qrc = head, twinQrc = head;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString& file = targets.at(i).file;
        const QByteArray data = png(images.at(i));
        writeFile(out.filePath(file), data);
        const auto entry = [](const QString& name) -> QByteArray {
            return "  <file alias=\"" + name.toUtf8() + "\">" + name.toUtf8() + "</file>\n";
        };
        if (targets.at(i).scale != 1) {
            twinQrc += entry(file);
        } else if (!shownAtStart(targets.at(i))) {
            qrc += entry(file);
        } else if (!startPixels) {
            startQrc += entry(file);
        } else {
            const QString pixels = nibnib::picturePixelsPath(file);
            writeFile(out.filePath(pixels), pixelsFile(data));
            startQrc += entry(pixels);
            qrc += entry(file);
        }
        if (!iconDir.isEmpty() && targets.at(i).entry->kind == PictureKind::Icon) {
            if (!QDir().mkpath(iconDir))
                throw RecipeError(QStringLiteral("cannot create %1").arg(iconDir));
            writeFile(QDir(iconDir).filePath(QStringLiteral("nibnib-%1.png").arg(images.at(i).width())),
                      data);
            iconPngs.append(data);
            iconSizes.append(images.at(i).size());
        }
    }
    // The same icon for the Windows program's file (compiled into nibnib.exe as a resource).
    if (!iconDir.isEmpty())
        writeFile(QDir(iconDir).filePath(QStringLiteral("nibnib.ico")), icoFile(iconPngs, iconSizes));
    for (QByteArray* file : {&startQrc, &qrc, &twinQrc})
        *file += "</qresource>\n</RCC>\n";
    writeFile(out.filePath(QStringLiteral("start.qrc")), startQrc);
    writeFile(out.filePath(QStringLiteral("pictures.qrc")), qrc);
    writeFile(out.filePath(QStringLiteral("twins.qrc")), twinQrc);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws the pictures of the program from the picture table."));
    parser.addHelpOption();
    const QCommandLineOption tableOption(QStringLiteral("table"), QStringLiteral("The picture table."),
                                         QStringLiteral("file"));
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Folder for the pictures and pictures.qrc."),
                                       QStringLiteral("dir"));
    const QCommandLineOption iconOption(QStringLiteral("icon-dir"),
                                        QStringLiteral("Folder for nibnib-48/128/256.png."),
                                        QStringLiteral("dir"));
    const QCommandLineOption startPixelsOption(
        QStringLiteral("start-pixels"),
        QStringLiteral("Put what a start shows into start.qrc as its pixels, ready to draw."));
    const QCommandLineOption sheetOption(QStringLiteral("sheet"), QStringLiteral("Write a contact sheet."),
                                         QStringLiteral("png"));
    const QCommandLineOption selectOption(
        QStringLiteral("select"),
        QStringLiteral("Only pictures whose kind/index or name matches (sheet only)."),
        QStringLiteral("regex"));
    const QCommandLineOption zoomOption(QStringLiteral("zoom"), QStringLiteral("Sheet zoom factor."),
                                        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption scaleOption(
        QStringLiteral("scale"), QStringLiteral("Sheet of the pictures at this scale (1, or 2: the twins)."),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption backgroundOption(QStringLiteral("background"),
                                              QStringLiteral("Sheet background colour instead of a checker."),
                                              QStringLiteral("colour"));
    const QCommandLineOption fontOption(QStringLiteral("emoji-font"),
                                        QStringLiteral("The colour emoji font file."), QStringLiteral("file"),
                                        QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"));
    parser.addOptions({tableOption, outOption, iconOption, startPixelsOption, sheetOption, selectOption,
                       zoomOption, scaleOption, backgroundOption, fontOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parser.isSet(tableOption) || (!parser.isSet(outOption) && !parser.isSet(sheetOption))) {
        err << "picturerenderer: --table and one of --out or --sheet are needed\n";
        return 2;
    }
    const int sheetScale = parser.value(scaleOption).toInt();
    if (sheetScale != 1 && sheetScale != 2) {
        err << "picturerenderer: --scale is 1 or 2\n";
        return 2;
    }
    if (parser.isSet(selectOption) && parser.isSet(outOption)) {
        err << "picturerenderer: --select is for looking at a sheet, not for --out\n";
        return 2;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        if (!QFontDatabase::families().contains(kTextFamily))
            throw RecipeError(
                QStringLiteral("the font %1 is not installed (Debian: fonts-noto-cjk)").arg(kTextFamily));
        const QList<PictureEntry> entries = readPictureTable(parser.value(tableOption));
        QList<PictureTarget> targets = pictureTargets(entries);
        if (parser.isSet(selectOption)) {
            const QRegularExpression select(parser.value(selectOption));
            if (!select.isValid())
                throw RecipeError(QStringLiteral("--select: %1").arg(select.errorString()));
            QList<PictureTarget> chosen;
            for (const PictureTarget& t : targets) {
                if (select.match(kindName(t.entry->kind) + QLatin1Char('/') + t.entry->index).hasMatch() ||
                    select.match(t.entry->name).hasMatch() || select.match(t.file).hasMatch())
                    chosen.append(t);
            }
            targets = chosen;
        }

        EmojiSprites emoji(parser.value(fontOption));
        const QList<QImage> images = drawAll(targets, emoji, out);
        if (!parser.isSet(selectOption))
            checkAllDifferent(targets, images, out);
        if (parser.isSet(outOption))
            writeOutput(parser.value(outOption), parser.value(iconOption), targets, images,
                        parser.isSet(startPixelsOption));
        if (parser.isSet(sheetOption)) {
            QList<SheetItem> items;
            for (qsizetype i = 0; i < targets.size(); ++i) {
                if (targets.at(i).scale != sheetScale)
                    continue;
                items.append({images.at(i), targets.at(i).entry->index == QLatin1String("-")
                                                ? targets.at(i).file
                                                : targets.at(i).entry->index + QLatin1Char(' ') +
                                                      targets.at(i).entry->name});
            }
            const QImage sheet =
                makeContactSheet(items, kTextFamily, std::max(1, parser.value(zoomOption).toInt()),
                                 QColor::fromString(parser.value(backgroundOption)));
            if (!sheet.save(parser.value(sheetOption)))
                throw RecipeError(QStringLiteral("cannot write %1").arg(parser.value(sheetOption)));
        }
        out << "picturerenderer: " << images.size() << " pictures in " << timer.elapsed() << " ms\n";
    } catch (const RecipeError& e) {
        err << "picturerenderer: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
