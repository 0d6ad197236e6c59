#include "answerlog.h"

#include "catalogue/nutrientgroups.h"
#include "classlog/csvtext.h"
#include "records/recordfileio.h"

#include <QDir>
#include <QFile>

namespace nibnib {

QString quizLevelText(QuizLevel level)
{
    return level == QuizLevel::Novice ? QStringLiteral("初級") : QStringLiteral("上級");
}

const QStringList& targetCaptions(QuizLevel level)
{
    static const QStringList novice = [] {
        QStringList captions;
        for (int c = 0; c < ClassCount; ++c)
            captions.append(nutrientClass(c)->quizCaption.toString());
        return captions;
    }();
    static const QStringList advanced = [] {
        QStringList captions;
        for (int g = 1; g <= GroupCount; ++g)
            captions.append(nutrientGroup(g)->quizCaption.toString());
        return captions;
    }();
    return level == QuizLevel::Novice ? novice : advanced;
}

QString answerLogFileName()
{
    return QStringLiteral("Nibnib-answers.csv");
}

QByteArray answerLogHeader()
{
    return QByteArray(Utf8Bom) +
           csvRecord({QStringLiteral("日時"), QStringLiteral("氏名"), QStringLiteral("レベル"),
                      QStringLiteral("食べ物"), QStringLiteral("答え"), QStringLiteral("正解")});
}

QString answerLogTime(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QByteArray answerLogLine(const Answer& answer)
{
    return csvRecord({answerLogTime(answer.time), answer.name, quizLevelText(answer.level), answer.food,
                      answer.chosen, answer.right});
}

bool AnswerLog::add(const Answer& answer)
{
    const QDate date = answer.time.toLocalTime().date();
    if (!answer.time.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    if (answer.name.isEmpty() || answer.food.isEmpty())
        return false;
    const QStringList& captions = targetCaptions(answer.level);
    if (!captions.contains(answer.chosen) || !captions.contains(answer.right))
        return false;
    m_pending.append(answer);
    return true;
}

bool AnswerLog::flush(const QString& folder)
{
    if (m_pending.isEmpty())
        return true;
    const QString path = QDir(folder).filePath(answerLogFileName());
    const RecordFileLock lock(path);
    if (!lock.isLocked())
        return false;
    QFile file(path);
    // Unbuffered: the lines go to the file in one write.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    QByteArray bytes;
    if (size == 0) {
        bytes = answerLogHeader();
    } else {
        char end[2] = {};
        if (!file.seek(size - qMin<qint64>(size, 2)) || file.read(end, 2) != qMin<qint64>(size, 2))
            return false;
        if (size < 2 || end[0] != '\r' || end[1] != '\n')
            bytes = "\r\n";
    }
    for (const Answer& answer : std::as_const(m_pending))
        bytes += answerLogLine(answer);
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // Take back a partial append, so that the retry does not write its lines twice.
        if (file.size() != size)
            file.resize(size);
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return false;
    m_pending.clear();
    return true;
}

} // namespace nibnib
