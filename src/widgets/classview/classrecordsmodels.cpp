/*
 * Feeds the class view two tables: one row per pupil with best run, menu, score and champion mark,
 * and one row per food with its answers, mistakes, mistake rate and most common mistake. Each
 * model is filled whole through a setter that resets it. Besides the display text, each model
 * answers SortRole, giving numbers for numeric columns and the shown text for the others, and it
 * right-aligns numbers. The mistakes model also shows a small picture of each food, loading it by
 * name and caching it.
 */
#include "widgets/classview/classrecordsmodels.h"

#include "core/catalogue/foodcatalogue.h"
#include "pictures/picturelookup.h"

#include <QGuiApplication>

namespace nibnib {

namespace {

constexpr QSize TablePictureSize(24, 24);

QVariant alignedRight()
{
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
}

} // namespace

void PupilTableModel::setPupils(QList<PupilSummary> pupils)
{
    // Resetting tells attached views to drop every index and read the new list from scratch.
    beginResetModel();
    m_pupils = std::move(pupils);
    endResetModel();
}

int PupilTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent gets no rows or columns: the table is flat and no item has children.
    return parent.isValid() ? 0 : int(m_pupils.size());
}

int PupilTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Empty dishes are skipped so no doubled separator appears; dishes "a", "" and "c" give "a、c".
QString PupilTableModel::menuText(const PupilSummary& pupil)
{
    QStringList dishes;
    for (const QString& dish : pupil.menu)
        if (!dish.isEmpty())
            dishes.append(dish);
    return dishes.join(QStringLiteral("、"));
}

QVariant PupilTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_pupils.size())
        return {};
    const PupilSummary& pupil = m_pupils.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Name:
            return pupil.name;
        case BestRun:
            return QString::number(pupil.bestRun);
        case Menu:
            return menuText(pupil);
        case Score:
            // A pupil without a score shows an empty cell, not 0.
            return pupil.score ? QString::number(*pupil.score) : QString();
        case Champion:
            return pupil.champion ? QStringLiteral("★") : QString();
        }
        break;
    // Numbers here make 10 sort after 9, where comparing text would put "10" first. Name and Menu
    // fall back to their shown text.
    case SortRole:
        switch (index.column()) {
        case BestRun:
            return pupil.bestRun;
        case Score:
            return pupil.score.value_or(-1); // no menu sorts below 0 points
        case Champion:
            return pupil.champion ? 1 : 0;
        default:
            return data(index, Qt::DisplayRole);
        }
    case Qt::TextAlignmentRole:
        if (index.column() == BestRun || index.column() == Score)
            return alignedRight();
        if (index.column() == Champion)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        break;
    // The tooltip repeats the cell's joined menu text.
    case Qt::ToolTipRole:
        if (index.column() == Menu)
            return menuText(pupil);
        break;
    default:
        break;
    }
    return {};
}

QVariant PupilTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, and roles other than display text, are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name:
        return QStringLiteral("氏名");
    case BestRun:
        return QStringLiteral("最高記録");
    case Menu:
        return QStringLiteral("メニュー");
    case Score:
        return QStringLiteral("得点");
    case Champion:
        return QStringLiteral("チャンピオン");
    }
    return {};
}

void MistakesTableModel::setTable(QList<FoodMistakes> table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int MistakesTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_table.size());
}

int MistakesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QPixmap MistakesTableModel::picture(const QString& food) const
{
    // A cached picture, even an empty one, is returned without a new lookup.
    auto found = m_pictures.constFind(food);
    if (found != m_pictures.constEnd())
        return *found;
    const int position = FoodCatalogue::positionOf(food);
    QPixmap pixmap;
    // A name the catalogue does not know (position 0 or less) caches a null pixmap, so its cell
    // shows no picture. Without an application object the pixel ratio is 1.0.
    if (position > 0)
        pixmap = foodPicture(position, TablePictureSize, qApp ? qGuiApp->devicePixelRatio() : 1.0);
    m_pictures.insert(food, pixmap);
    return pixmap;
}

QVariant MistakesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.size())
        return {};
    const FoodMistakes& row = m_table.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Food:
            return row.food;
        case Answers:
            return QString::number(row.answers);
        case Mistakes:
            return QString::number(row.mistakes);
        case Rate:
            return mistakeRateText(row.mistakes, row.answers);
        case CommonMistake:
            return row.commonMistake;
        }
        break;
    case SortRole:
        switch (index.column()) {
        case Answers:
            return row.answers;
        case Mistakes:
            return row.mistakes;
        // Rate sorts by the number from rate(), while its cell shows the text from
        // mistakeRateText.
        case Rate:
            return row.rate();
        default:
            return data(index, Qt::DisplayRole);
        }
    case Qt::DecorationRole:
        // Only the Food column carries a picture, sized 24 by 24.
        if (index.column() == Food)
            return picture(row.food);
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == Answers || index.column() == Mistakes || index.column() == Rate)
            return alignedRight();
        break;
    default:
        break;
    }
    return {};
}

QVariant MistakesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Food:
        return QStringLiteral("食べ物");
    case Answers:
        return QStringLiteral("答えた数");
    case Mistakes:
        return QStringLiteral("まちがえた数");
    case Rate:
        return QStringLiteral("まちがえた割合");
    case CommonMistake:
        return QStringLiteral("いちばん多いまちがい");
    }
    return {};
}

} // namespace nibnib
