/*
 * Reads a class's answer log, a CSV text of six-field lines, into compact answers whose pupils,
 * foods and target captions are numbers into lists held with them. readAnswerLog finds the log in
 * a folder, refuses it when it is not a readable file or is larger than MaxAnswerLogBytes, reads
 * it once and hands the bytes to parseAnswerLog. That parser skips an optional UTF-8 mark and the
 * header line, lets RecordSplitter cut each record, checks its time with stampOf and its level and
 * both captions against Captions, and numbers the pupil and food through two Pools. A line that
 * fails any check is counted in skippedLines, and parsing goes on from the next line.
 */
#include "answerlogreader.h"

#include "classlog/csvtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nibnib {
namespace {

// The fields in the order parseAnswerLog reads them: time, pupil, level, food, chosen caption,
// right caption.
constexpr int FieldCount = 6;

// is_transparent together with std::equal_to<> in Pool's map lets find take a string_view, so a
// look-up builds no std::string.
struct ViewHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Numbers for the names and foods, each decoded from UTF-8 once; -1 for text that is not UTF-8.
class Pool
{
public:
    explicit Pool(QStringList& texts) : m_texts(texts) {}
    qint32 indexOf(std::string_view bytes)
    {
        // Text that failed is stored as -1 too, so each distinct byte string is decoded at most
        // once.
        const auto found = m_index.find(bytes);
        if (found != m_index.end())
            return found->second;
        // Invalid UTF-8 or empty text gets -1; the caller rejects the record for it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        qint32 index = -1;
        if (!decoder.hasError() && !text.isEmpty()) {
            // The number is the text's place in the list: the third distinct name appended gets 2.
            index = qint32(m_texts.size());
            m_texts.append(text);
        }
        m_index.emplace(std::string(bytes), index);
        return index;
    }

private:
    QStringList& m_texts;
    std::unordered_map<std::string, qint32, ViewHash, std::equal_to<>> m_index;
};

// Lists the target captions, Novice ones first, in both UTF-8 and text form; the index i it
// returns is the caption's place in texts as long as texts starts empty.
struct Captions
{
    explicit Captions(QStringList& texts)
    {
        for (const QuizLevel level : {QuizLevel::Novice, QuizLevel::Advanced}) {
            for (const QString& caption : targetCaptions(level)) {
                utf8.push_back(caption.toUtf8().toStdString());
                levels.push_back(level);
                texts.append(caption);
            }
        }
    }
    // A caption counts only under its own level, so the same text logged with the other level
    // gives -1.
    qint32 indexOf(std::string_view bytes, QuizLevel level) const
    {
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            if (levels[i] == level && utf8[i] == bytes)
                return qint32(i);
        }
        return -1;
    }
    std::vector<std::string> utf8;
    std::vector<QuizLevel> levels;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 on any non-digit; the caller keeps at + length inside the text. "07" gives 7.
int number(std::string_view text, std::size_t at, std::size_t length)
{
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The stamp of "yyyy-MM-ddTHH:mm:ss"; -1 when the text is not such a time.
qint64 stampOf(std::string_view text)
{
    // The shape is checked first, so number() never reads beyond the 19 characters.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return -1;
    const int year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
    const int hour = number(text, 11, 2), minute = number(text, 14, 2), second = number(text, 17, 2);
    // A non-digit part gives -1 and fails its range check here; QDate::isValid also rejects a day
    // such as the 30th of February.
    if (year < 1 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return -1;
    // The parts are packed as decimal digits yyyyMMddHHmmss: month 1, day 2, 03:04:05 of year Y
    // gives Y0102030405, so later times give larger stamps.
    return ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

// Splits one record into its fields.
class RecordSplitter
{
public:
    // Holds only a view: the text must outlive the splitter, and quoted fields point into
    // m_scratch, so they stay valid only until the next split.
    explicit RecordSplitter(std::string_view text) : m_text(text) {}

    // Reads the record at pos and sets next to the position after its line end. False when it is
    // not FieldCount well-formed fields ended by a line break.
    bool split(std::size_t pos, std::size_t* next)
    {
        m_count = 0;
        const std::size_t size = m_text.size();
        while (true) {
            std::string_view field;
            // A quoted field may hold commas and line breaks; each doubled quote stands for one,
            // so "a""b" yields a"b in this field's scratch.
            if (pos < size && m_text[pos] == '"') {
                // m_count is below FieldCount here, because a sixth field followed by a comma
                // returns at the too-many check.
                std::string& scratch = m_scratch[std::size_t(m_count)];
                scratch.clear();
                ++pos;
                while (true) {
                    const std::size_t quote = m_text.find('"', pos);
                    if (quote == std::string_view::npos)
                        return false; // the quotes never close: cut off
                    scratch.append(m_text.substr(pos, quote - pos));
                    pos = quote + 1;
                    if (pos < size && m_text[pos] == '"') {
                        scratch.push_back('"');
                        ++pos;
                        continue;
                    }
                    break;
                }
                field = scratch;
            } else {
                // A bare field ends at a comma or a line break and may be empty.
                const std::size_t start = pos;
                while (pos < size) {
                    const char c = m_text[pos];
                    if (c == ',' || c == '\n' || c == '\r')
                        break;
                    if (c == '"')
                        return false; // a quote inside a bare field
                    ++pos;
                }
                field = m_text.substr(start, pos - start);
            }
            m_fields[std::size_t(m_count)] = field;
            ++m_count;
            // A last record with no line end is refused as if it were still being written.
            if (pos >= size)
                return false; // no line end: maybe torn
            const char c = m_text[pos];
            if (c == ',') {
                if (m_count == FieldCount)
                    return false; // too many fields
                ++pos;
                continue;
            }
            // A carriage return counts only when a line feed follows it.
            if (c == '\r') {
                if (pos + 1 >= size || m_text[pos + 1] != '\n')
                    return false;
                ++pos;
            }
            if (m_text[pos] != '\n')
                return false;
            *next = pos + 1;
            // With fewer than six fields next is still set, but the caller uses it only when true
            // comes back.
            return m_count == FieldCount;
        }
    }

    std::string_view field(int i) const { return m_fields[std::size_t(i)]; }

private:
    std::string_view m_text;
    std::array<std::string_view, FieldCount> m_fields{};
    std::array<std::string, FieldCount> m_scratch{};
    int m_count = 0;
};

// The position after the header line when the text at pos is one (CR LF or LF), else pos.
std::size_t afterHeader(std::string_view text, std::size_t pos)
{
    // Built once; only an exact match of that line is skipped.
    static const QByteArray header = answerLogHeader().mid(3).chopped(2); // no mark, no line end
    const std::size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string_view::npos)
        return pos;
    std::string_view line = text.substr(pos, lineEnd - pos);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    // Anything else is left to be parsed as a record, and counted as skipped if it is not one.
    return line == std::string_view(header.constData(), std::size_t(header.size())) ? lineEnd + 1 : pos;
}

} // namespace

// Goes through the same text form the log writes, so a time and its logged line give equal stamps.
qint64 answerStamp(const QDateTime& time)
{
    return stampOf(answerLogTime(time).toStdString());
}

AnswerLogData parseAnswerLog(QByteArrayView bytes)
{
    AnswerLogData data;
    Pool pupils(data.pupils);
    Pool foods(data.foods);
    const Captions captions(data.captions);
    const std::string_view text(bytes.data(), std::size_t(bytes.size()));
    // The level texts are compared as UTF-8 bytes against the raw field.
    static const std::string NoviceText = QStringLiteral("初級").toStdString();
    static const std::string AdvancedText = QStringLiteral("上級").toStdString();
    std::size_t pos = afterHeader(text, text.starts_with(Utf8Bom) ? 3 : 0);
    // A capacity guess of one answer per 96 bytes; more answers just grow the vector.
    data.answers.reserve(std::size_t(bytes.size() / 96));
    RecordSplitter splitter(text);
    while (pos < text.size()) {
        // Blank lines, LF or CR LF, are passed over without being counted.
        if (text[pos] == '\n') {
            ++pos;
            continue;
        }
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            pos += 2;
            continue;
        }
        std::size_t next = 0;
        bool ok = splitter.split(pos, &next);
        LoggedAnswer answer;
        if (ok) {
            answer.stamp = stampOf(splitter.field(0));
            const std::string_view level = splitter.field(2);
            ok = answer.stamp >= 0 && (level == NoviceText || level == AdvancedText);
            if (ok) {
                answer.level = level == NoviceText ? QuizLevel::Novice : QuizLevel::Advanced;
                answer.chosen = captions.indexOf(splitter.field(4), answer.level);
                answer.right = captions.indexOf(splitter.field(5), answer.level);
                ok = answer.chosen >= 0 && answer.right >= 0;
            }
            // The pools come last, so a record with a bad time, level or caption adds no name or
            // food to them.
            if (ok) {
                answer.pupil = pupils.indexOf(splitter.field(1));
                answer.food = foods.indexOf(splitter.field(3));
                ok = answer.pupil >= 0 && answer.food >= 0;
            }
        }
        if (ok) {
            data.answers.push_back(answer);
            // A quoted field can span lines, so next may lie several lines on.
            pos = next;
            continue;
        }
        // Not an answer: go on with the next line after the one the record began on, so that a
        // torn line with an open quote never swallows the answers that follow it.
        ++data.skippedLines;
        const std::size_t lineEnd = text.find('\n', pos);
        // A last line without a line end ends the parse after being counted.
        if (lineEnd == std::string_view::npos)
            break;
        pos = lineEnd + 1;
    }
    return data;
}

AnswerLogRead readAnswerLog(const QString& folder)
{
    AnswerLogRead result;
    const QFileInfo info(QDir(folder).filePath(answerLogFileName()));
    // A missing log leaves the result as constructed.
    if (!info.exists())
        return result;
    QFile file(info.filePath());
    // A folder of that name counts as Unreadable, like a file that will not open.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.status = AnswerLogStatus::Unreadable;
        return result;
    }
    // The size is checked before reading, so a file this large is never loaded.
    if (file.size() > MaxAnswerLogBytes) {
        result.status = AnswerLogStatus::TooLarge;
        return result;
    }
    // Only what is there now: lines a class appends meanwhile wait for the next reading.
    const QByteArray bytes = file.read(file.size());
    // A failed read gives no partial data.
    if (file.error() != QFileDevice::NoError) {
        result.status = AnswerLogStatus::Unreadable;
        return result;
    }
    result.status = AnswerLogStatus::Ok;
    result.data = parseAnswerLog(bytes);
    return result;
}

} // namespace nibnib
