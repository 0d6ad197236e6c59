// The picture table: one line per picture of the program, saying what it is and how it is drawn.
#pragma once

#include <QList>
#include <QSize>
#include <QString>

namespace picturerenderer {

enum class PictureKind
{
    Food,
    Dish,
    Icon,
    Splash,
    Init
};

// One line of the table.
struct PictureEntry
{
    PictureKind kind = PictureKind::Food;
    QString index;  // "01".."86" for a food, "L-PP" for a dish, "-" for the single pictures
    QString name;   // Japanese name, exactly as the program shows it
    QString recipe; // drawing steps, see recipe.h
    int line = 0;   // line number in the table, for messages
};

// One file to write: a picture entry drawn at one size.
struct PictureTarget
{
    const PictureEntry* entry = nullptr;
    QString file;  // path relative to the output folder, also the resource alias
    QSize size;    // in pixels
    int scale = 1; // 2: the twin of the picture before it, for screens with two pixels to one

    // The size the program shows the picture at.
    QSize shownSize() const { return size / scale; }
};

// Reads the table; throws RecipeError (recipe.h) with the file name and line on any fault:
// unknown kind, malformed index, duplicate index or name, gaps in a numbering, missing single pictures.
QList<PictureEntry> readPictureTable(const QString& path);

// The files made from the entries, in table order. The icon gives three files (256, 48 and 128 px).
// Every other picture NAME.png is followed by its twin NAME@2x.png, drawn twice as large, which
// the program takes where a picture is shown with more than one screen pixel to its own pixel.
QList<PictureTarget> pictureTargets(const QList<PictureEntry>& entries);

QString kindName(PictureKind kind);

} // namespace picturerenderer
