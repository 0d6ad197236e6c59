#pragma once
// The foods the class gets wrong most often, as a picture: one bar per food, split into the
// targets the class put it in, in the targets' own colours (the six groups' colours for 上級, the
// quiz page's three squares for 初級, drawn hatched), the right answers first and a dark line where
// the wrong ones begin. Each food has its picture and name in front and its mistake rate behind.

#include "core/classlog/mistakes.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace nibnib {

inline constexpr int ChartFoods = 10;

// The foods the chart shows: the first ChartFoods of a mistakes table (which comes by mistake
// rate) that have a mistake.
QList<FoodMistakes> chartFoods(const QList<FoodMistakes>& table);

struct TargetStyle
{
    QColor colour;
    bool novice = false; // one of 初級's three kinds of food
};
TargetStyle targetStyle(const QString& caption);

// Draws the chart into the rectangle; `pictureScale` is the device pixels to a logical pixel the
// food pictures are read for.
void paintMistakeChart(QPainter& painter, const QRect& rect, const QList<FoodMistakes>& foods,
                       qreal pictureScale);

class MistakeChart final : public QWidget
{
    Q_OBJECT

public:
    explicit MistakeChart(QWidget* parent = nullptr);
    void setTable(const QList<FoodMistakes>& table);
    const QList<FoodMistakes>& foods() const { return m_foods; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<FoodMistakes> m_foods;
};

} // namespace nibnib
