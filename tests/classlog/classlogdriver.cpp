// A classroom PC for the test of several PCs appending to one answer log: gives batches of
// answers and flushes each, as a pupil clearing boards does.
//
//   classlog_driver <folder> <name> <batches> <answers per batch>
//
// Answer k of batch b names the catalogue's food b + 1 and is given at second k. Exit code 0 when every
// batch was appended; 2 when one could not be.
#include "core/catalogue/foodcatalogue.h"
#include "core/classlog/answerlog.h"

#include <QCoreApplication>
#include <QStringList>

using namespace nibnib;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 64;
    const QString folder = args.at(1);
    const QString name = args.at(2);
    const int batches = args.at(3).toInt();
    const int perBatch = args.at(4).toInt();
    const QString right = targetCaptions(QuizLevel::Novice).at(0);
    const QString wrong = targetCaptions(QuizLevel::Novice).at(1);
    AnswerLog log;
    for (int b = 0; b < batches; ++b) {
        for (int k = 0; k < perBatch; ++k) {
            const Answer answer{QDateTime(QDate(2026, 12, 13), QTime(9, 0, k % 60)),
                                name,
                                QuizLevel::Novice,
                                FoodCatalogue::at(b % FoodCatalogue::count() + 1)->name.toString(),
                                k % 3 ? right : wrong,
                                right};
            if (!log.add(folder, answer))
                return 2;
        }
        // A flush that found the log locked for long keeps its answers: try again, as the
        // program does at the next board.
        int tries = 0;
        while (!log.flush()) {
            if (++tries == 5)
                return 2;
        }
    }
    return 0;
}
