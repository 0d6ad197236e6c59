#pragma once
// The two tables of the class's records as Qt models. Each cell gives its number (or text) in
// SortRole, so that a sorting proxy orders 最高記録, 得点 and the counts as numbers.

#include "core/classlog/classtable.h"
#include "core/classlog/mistakes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

namespace nibnib {

inline constexpr int SortRole = Qt::UserRole + 1;

// ひとりひとり: 氏名, 最高記録, メニュー (the dishes joined), 得点, ★.
class PupilTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Name,
        BestRun,
        Menu,
        Score,
        Champion,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;
    void setPupils(QList<PupilSummary> pupils);
    const QList<PupilSummary>& pupils() const { return m_pupils; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The dishes of a menu as one cell: "ごはん、みそしる、焼き魚".
    static QString menuText(const PupilSummary& pupil);

private:
    QList<PupilSummary> m_pupils;
};

// まちがえやすい食べ物: 食べ物 (with its picture), 答えた数, まちがえた数, まちがえた割合,
// いちばん多いまちがい.
class MistakesTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Food,
        Answers,
        Mistakes,
        Rate,
        CommonMistake,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;
    void setTable(QList<FoodMistakes> table);
    const QList<FoodMistakes>& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPixmap picture(const QString& food) const;

    QList<FoodMistakes> m_table;
    mutable QHash<QString, QPixmap> m_pictures;
};

} // namespace nibnib
