/*
 * Builds a modal, read-only list of the class's best runs from a list handed in whole. Each
 * BestRun gives one row, in the order given: its rank, its name, its run count followed by "回",
 * and a champion star. An empty list shows a single line of text in place of the table. The only
 * way out is the close button or Esc, both of which reject the dialog.
 */
#include "widgets/quiz/bestrunsdialog.h"

#include "widgets/shell/zoom.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nibnib {

BestRunsDialog::BestRunsDialog(const QList<BestRun>& runs, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NibnibBestRunsDialog"));
    setWindowTitle(QStringLiteral("最高点の確認"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("みんなの最高連続正解回数"), this);
    heading->setObjectName(QStringLiteral("NibnibBestRunsHeading"));
    layout->addWidget(heading);

    // With no runs there is no table at all, not even an empty one with headers.
    if (runs.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("まだ記録がありません。"), this);
        empty->setObjectName(QStringLiteral("NibnibBestRunsEmpty"));
        layout->addWidget(empty);
    } else {
        // There is one row per run and four columns; the fourth column has an empty header and
        // only holds the champion mark.
        auto* table = new QTableWidget(int(runs.size()), 4, this);
        table->setObjectName(QStringLiteral("NibnibBestRunsTable"));
        table->setHorizontalHeaderLabels(
            {QStringLiteral("順位"), QStringLiteral("氏名"), QStringLiteral("最高記録"), QString()});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        // The table cannot be selected, edited or focused, so the keyboard goes straight to the
        // close button.
        table->setFocusPolicy(Qt::NoFocus);
        for (int row = 0; row < int(runs.size()); ++row) {
            const BestRun& run = runs.at(row);
            auto* rank = new QTableWidgetItem(QString::number(run.rank));
            rank->setTextAlignment(Qt::AlignCenter);
            auto* count = new QTableWidgetItem(QStringLiteral("%1 回").arg(run.run));
            count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, 0, rank);
            table->setItem(row, 1, new QTableWidgetItem(run.name));
            table->setItem(row, 2, count);
            table->setItem(row, 3,
                           new QTableWidgetItem(run.champion ? QStringLiteral("★チャンピオン") : QString()));
        }
        // The columns are first sized to their contents, and then the last column stretches over
        // whatever width is left.
        table->resizeColumnsToContents();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setMinimumSize(zoomed(QSize(380, 260)));
        layout->addWidget(table);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("NibnibBestRunsClose"));
    // The Close button has the reject role, so clicking it emits rejected, just as Esc does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace nibnib
