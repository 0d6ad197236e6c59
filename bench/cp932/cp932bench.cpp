// The CPU time of reading and writing CP932 through the program's table, beside Qt's
// "Shift_JIS" converter (ICU) where this Qt has one: a menu record file of a class of 30 read
// whole, strictly line by line and as a record file, and written line by line with the round-trip
// guard; a pupil's name checked. The first write in a process also builds the table's writing
// side: that is timed alone, in a fresh process.
//
//   bench_cp932 [repetitions]     (default 2000)
#include "core/records/cp932.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <vector>

using namespace nibnib;

namespace {

double cpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double median(int repetitions, const std::function<void()>& work)
{
    std::vector<double> samples;
    for (int i = 0; i < repetitions; ++i) {
        const double start = cpuUs();
        work();
        samples.push_back(cpuUs() - start);
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

QString classFile()
{
    const QString dishes[] = {QStringLiteral("ごはん"), QStringLiteral("みそしる"),
                              QStringLiteral("さけのしおやき"), QStringLiteral("ほうれんそうのおひたし"),
                              QStringLiteral("ぎゅうにゅう")};
    QString text = QStringLiteral("氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n");
    for (int i = 0; i < 30; ++i) {
        text += QStringLiteral("にぶ太%1;%2").arg(i).arg(60 + i);
        for (const QString& dish : dishes)
            text += u';' + dish;
        text += QStringLiteral("\r\n");
    }
    return text;
}

// The conversion as the program did it through Qt's converter.
QByteArray icuEncode(const QString& text, bool* ok)
{
    QStringEncoder encoder("Shift_JIS");
    const QByteArray bytes = encoder.encode(toCp932Twins(text));
    bool good = !encoder.hasError();
    if (good) {
        QStringDecoder decoder("Shift_JIS");
        const QString back = decoder.decode(bytes);
        good = !decoder.hasError() && back == toCp932Twins(text);
    }
    *ok = good;
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const QString name = QStringLiteral("にぶにぶ太郎〜");

    // In a fresh process: the first write builds the table's writing side.
    double start = cpuUs();
    bool ok = false;
    volatile qsizetype sink = encodeCp932(name, &ok).size();
    std::printf("first write in the process (builds the writing table): %.1f us\n", cpuUs() - start);
    start = cpuUs();
    sink = encodeCp932(name, &ok).size();
    std::printf("second write of the same name: %.1f us\n", cpuUs() - start);

    const QString text = classFile();
    const QList<QString> lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QByteArray bytes = encodeCp932(text);
    QList<QByteArray> byteLines;
    for (const QString& line : lines)
        byteLines.append(encodeCp932(line));
    std::printf("a menu record file of 30 pupils: %lld bytes, %lld lines; medians of %d runs, CPU us\n",
                qint64(bytes.size()), qint64(lines.size()), repetitions);

    const bool haveIcu = QStringDecoder("Shift_JIS").isValid();
    std::printf("%-44s %10s %10s\n", "", "table", haveIcu ? "Qt (ICU)" : "(no ICU)");
    auto row = [&](const char* what, const std::function<void()>& table, const std::function<void()>& icu) {
        const double t = median(repetitions, table);
        if (haveIcu && icu)
            std::printf("%-44s %10.2f %10.2f\n", what, t, median(repetitions, icu));
        else
            std::printf("%-44s %10.2f %10s\n", what, t, "-");
    };
    row(
        "read the file whole", [&] { sink = decodeCp932(bytes).size(); },
        [&] { sink = QStringDecoder("Shift_JIS").decode(bytes).operator QString().size(); });
    row(
        "read it strictly line by line",
        [&] {
            for (const QByteArray& line : byteLines)
                sink = decodeCp932Strict(line)->size();
        },
        [&] {
            for (const QByteArray& line : byteLines) {
                QStringDecoder decoder("Shift_JIS", QStringConverter::Flag::Stateless);
                sink = decoder.decode(line).operator QString().size();
            }
        });
    row(
        "read it as a record file (UTF-8 rule too)", [&] { sink = decodeRecordText(bytes).size(); }, nullptr);
    row(
        "write it line by line (round-trip guard)",
        [&] {
            for (const QString& line : lines)
                sink = encodeCp932(line, &ok).size();
        },
        [&] {
            for (const QString& line : lines)
                sink = icuEncode(line, &ok).size();
        });
    row(
        "check a name (cp932CanHold)", [&] { sink = cp932CanHold(name); },
        [&] { sink = icuEncode(name, &ok).size(); });
    (void)sink;
    return 0;
}
