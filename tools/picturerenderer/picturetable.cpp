/*
 * Reads the tab-separated picture table into entries, checking each line as it is read, and turns
 * those entries into the list of image files to write. While reading, it keeps kind/index keys and
 * per-kind names to reject duplicates, and it keeps each numbered list's positions so the
 * numbering can be checked once every line is in. The single kinds are checked last.
 * pictureTargets stores pointers into the entry list it is given, so that list must stay alive and
 * unchanged while the targets are used.
 */
#include "tools/picturerenderer/picturetable.h"

#include "tools/picturerenderer/recipe.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace picturerenderer {

namespace {

// Pairs each kind with its word in the table's first column; kKinds is used both to parse that
// word and to print it back.
struct KindInfo
{
    PictureKind kind;
    const char* name;
};

constexpr KindInfo kKinds[] = {
    {PictureKind::Food, "food"},     {PictureKind::Dish, "dish"}, {PictureKind::Icon, "icon"},
    {PictureKind::Splash, "splash"}, {PictureKind::Init, "init"},
};

// Prefixes the message with path and line, as in "pictures.tsv:12: empty name or recipe".
[[noreturn]] void fail(const QString& path, int line, const QString& what)
{
    throw RecipeError(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(what));
}

} // namespace

QString kindName(PictureKind kind)
{
    for (const KindInfo& k : kKinds) {
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    }
    // Only reached for a value missing from kKinds, which lists all five kinds.
    return {};
}

QList<PictureEntry> readPictureTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw RecipeError(QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));
    // Line numbers count every line from 1, blank and comment lines included, so messages point at
    // the real line; a leftover '\r' is chopped below.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    static const QRegularExpression foodIndex(QStringLiteral("^[0-9]{2}$"));
    static const QRegularExpression dishIndex(QStringLiteral("^([0-9])-([0-9]{2})$"));

    QList<PictureEntry> entries;
    QSet<QString> seenKeys;
    QMap<PictureKind, QSet<QString>> seenNames;
    // QMap keeps keys ordered, so the foods (key -1) are checked before dish lists 0, 1 and 2.
    QMap<int, QList<int>> positionsByList; // list -1 holds the foods
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString text = lines.at(i);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        // Only a '#' in the very first column marks a comment; "  #x" is parsed as data.
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cols = text.split(QLatin1Char('\t'));
        // A trailing tab adds an empty fifth column and fails here.
        if (cols.size() != 4)
            fail(path, lineNo, QStringLiteral("expected 4 tab-separated columns, found %1").arg(cols.size()));

        PictureEntry e;
        e.line = lineNo;
        e.index = cols.at(1).trimmed();
        e.name = cols.at(2).trimmed();
        e.recipe = cols.at(3).trimmed();
        bool kindFound = false;
        for (const KindInfo& k : kKinds) {
            if (cols.at(0).trimmed() == QLatin1String(k.name)) {
                e.kind = k.kind;
                kindFound = true;
            }
        }
        if (!kindFound)
            fail(path, lineNo, QStringLiteral("unknown kind \"%1\"").arg(cols.at(0)));
        if (e.name.isEmpty() || e.recipe.isEmpty())
            fail(path, lineNo, QStringLiteral("empty name or recipe"));

        switch (e.kind) {
        case PictureKind::Food:
            if (!foodIndex.match(e.index).hasMatch())
                fail(path, lineNo, QStringLiteral("food index must be two digits, got \"%1\"").arg(e.index));
            positionsByList[-1].append(e.index.toInt());
            break;
        case PictureKind::Dish: {
            const QRegularExpressionMatch m = dishIndex.match(e.index);
            // "1-07" gives list 1, position 7; the pattern allows one digit for L, and this check
            // rejects 3..9.
            if (!m.hasMatch() || m.captured(1).toInt() > 2)
                fail(path, lineNo,
                     QStringLiteral("dish index must be L-PP with L 0..2, got \"%1\"").arg(e.index));
            positionsByList[m.captured(1).toInt()].append(m.captured(2).toInt());
            break;
        }
        default:
            // Icon, Splash and Init take no number, only "-".
            if (e.index != QLatin1String("-"))
                fail(path, lineNo, QStringLiteral("a single picture has index \"-\""));
            break;
        }
        // Keys look like "food/03", "dish/1-07" or "icon/-", so a second icon line fails here.
        // Names are compared within one kind only, so a food and a dish may share a name.
        const QString key = kindName(e.kind) + QLatin1Char('/') + e.index;
        if (seenKeys.contains(key))
            fail(path, lineNo, QStringLiteral("%1 appears twice").arg(key));
        seenKeys.insert(key);
        if (seenNames[e.kind].contains(e.name))
            fail(path, lineNo,
                 QStringLiteral("name %1 appears twice among the %2 pictures").arg(e.name, kindName(e.kind)));
        seenNames[e.kind].insert(e.name);
        entries.append(e);
    }

    // Every numbering runs 1, 2, 3, ... without gaps, in table order.
    for (auto it = positionsByList.cbegin(); it != positionsByList.cend(); ++it) {
        // Position p must hold p+1: foods 01, 02, 03 pass; 01, 03 fails with "entry 2 has 3".
        // Lists must start at 1 and rise in table order.
        for (int p = 0; p < it.value().size(); ++p) {
            if (it.value().at(p) != p + 1) {
                const QString what =
                    it.key() < 0 ? QStringLiteral("foods") : QStringLiteral("dish list %1").arg(it.key());
                throw RecipeError(
                    QStringLiteral("%1: the %2 are not numbered 1, 2, 3, ... in order (entry %3 has %4)")
                        .arg(path, what)
                        .arg(p + 1)
                        .arg(it.value().at(p)));
            }
        }
    }
    // Together with the duplicate key check, this means each single kind appears exactly once.
    for (PictureKind single : {PictureKind::Icon, PictureKind::Splash, PictureKind::Init}) {
        if (!seenKeys.contains(kindName(single) + QStringLiteral("/-")))
            throw RecipeError(QStringLiteral("%1: no %2 picture").arg(path, kindName(single)));
    }
    return entries;
}

QList<PictureTarget> pictureTargets(const QList<PictureEntry>& entries)
{
    QList<PictureTarget> targets;
    // The twin is twice the size with scale 2, so both files have the same shownSize.
    const auto withTwin = [&targets](const PictureEntry& e, const QString& name, QSize size) {
        targets.append({&e, name + QStringLiteral(".png"), size, 1});
        targets.append({&e, name + QStringLiteral("@2x.png"), size * 2, 2});
    };
    // e refers to the element inside entries, not a copy, so &e stays valid only as long as
    // entries does.
    for (const PictureEntry& e : entries) {
        switch (e.kind) {
        case PictureKind::Food:
            withTwin(e, QStringLiteral("food/%1").arg(e.index), QSize(64, 64));
            break;
        case PictureKind::Dish:
            withTwin(e, QStringLiteral("dish/%1").arg(e.index), QSize(96, 96));
            break;
        case PictureKind::Icon:
            // Three sizes of one picture: whoever shows it picks the size it needs.
            targets.append({&e, QStringLiteral("icon.png"), QSize(256, 256), 1});
            targets.append({&e, QStringLiteral("icon-48.png"), QSize(48, 48), 1});
            targets.append({&e, QStringLiteral("icon-128.png"), QSize(128, 128), 1});
            break;
        case PictureKind::Splash:
            withTwin(e, QStringLiteral("splash"), QSize(145, 177));
            break;
        case PictureKind::Init:
            withTwin(e, QStringLiteral("init"), QSize(32, 32));
            break;
        }
    }
    return targets;
}

} // namespace picturerenderer
