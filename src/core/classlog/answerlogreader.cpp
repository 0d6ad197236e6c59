#include "core/classlog/answerlogreader.h"

#include "core/catalogue/foodcatalogue.h"
#include "core/classlog/answerlog.h"
#include "core/classlog/csvtext.h"
#include "core/records/cp932.h"
#include "core/records/davfile.h"
#include "core/records/remotefolder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nibnib {
namespace {

constexpr int FieldCount = 6;
// No answer's line comes near this; a longer record is not one (and a quote that never closes
// costs no more than this to find out).
constexpr std::size_t MaxRecordBytes = 64 * 1024;
// The log is read in pieces of this size, so that a large log never needs its whole size in memory.
constexpr qint64 ChunkBytes = 1024 * 1024;

struct ViewHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Numbers for the pupils' names, each decoded from UTF-8 once: NotAName for text that is not
// UTF-8 (or none), UnlistedPupil for a name that came after the list was full. The list and its index never
// hold more than MaxListedPupils names, whatever the log holds.
class Pool
{
public:
    static constexpr qint32 NotAName = -2;
    explicit Pool(QStringList& texts) : m_texts(texts) {}
    qint32 indexOf(std::string_view bytes)
    {
        const auto found = m_index.find(bytes);
        if (found != m_index.end())
            return found->second;
        const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
        qint32 index = UnlistedPupil;
        if (bytes.empty() || !view.isValidUtf8()) {
            index = NotAName;
        } else if (m_texts.size() < MaxListedPupils && m_index.size() < MaxIndexed) {
            index = qint32(m_texts.size());
            m_texts.append(QString::fromUtf8(view));
        }
        // Past that, names are looked at again each time rather than kept.
        if (m_index.size() < MaxIndexed)
            m_index.emplace(std::string(bytes), index);
        return index;
    }

private:
    static constexpr std::size_t MaxIndexed = std::size_t(2 * MaxListedPupils);
    QStringList& m_texts;
    std::unordered_map<std::string, qint32, ViewHash, std::equal_to<>> m_index;
};

// Numbers for the foods of the catalogue, in order of their first answer; -1 for a food the
// catalogue does not hold.
class Foods
{
public:
    explicit Foods(QStringList& texts) : m_texts(texts), m_index(std::size_t(FoodCatalogue::count()) + 1, -1)
    {
        for (int position = 1; position <= FoodCatalogue::count(); ++position)
            m_positions.emplace(FoodCatalogue::at(position)->name.toString().toStdString(), position);
    }
    qint32 indexOf(std::string_view bytes)
    {
        const auto found = m_positions.find(bytes);
        if (found == m_positions.end())
            return -1;
        qint32& index = m_index[std::size_t(found->second)];
        if (index < 0) {
            index = qint32(m_texts.size());
            m_texts.append(FoodCatalogue::at(found->second)->name.toString());
        }
        return index;
    }

private:
    QStringList& m_texts;
    std::unordered_map<std::string, int, ViewHash, std::equal_to<>> m_positions;
    std::vector<qint32> m_index; // by catalogue position
};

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

qint64 stampOf(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return -1;
    return ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

// Reads a number of `least` to `most` digits at pos, then expects `after` (0: the end of the text).
bool readNumber(std::string_view text, std::size_t& pos, std::size_t least, std::size_t most, char after,
                int* value)
{
    std::size_t length = 0;
    while (pos + length < text.size() && length < most && isDigit(text[pos + length]))
        ++length;
    if (length < least)
        return false;
    *value = number(text, pos, length);
    pos += length;
    if (after == 0)
        return pos == text.size();
    if (pos >= text.size() || text[pos] != after)
        return false;
    ++pos;
    return true;
}

// The stamp of "yyyy-MM-ddTHH:mm:ss", or of the time as a spreadsheet saves it back:
// "yyyy/M/d H:mm" or "yyyy/M/d H:mm:ss". -1 when the text is no such time.
qint64 stampOf(std::string_view text)
{
    if (text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
        text[16] == ':')
        return stampOf(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2), number(text, 11, 2),
                       number(text, 14, 2), number(text, 17, 2));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::size_t pos = 0;
    if (!readNumber(text, pos, 4, 4, '/', &year) || !readNumber(text, pos, 1, 2, '/', &month) ||
        !readNumber(text, pos, 1, 2, ' ', &day) || !readNumber(text, pos, 1, 2, ':', &hour))
        return -1;
    if (text.size() - pos == 2) {
        if (!readNumber(text, pos, 2, 2, 0, &minute))
            return -1;
    } else if (!readNumber(text, pos, 2, 2, ':', &minute) || !readNumber(text, pos, 2, 2, 0, &second)) {
        return -1;
    }
    return stampOf(year, month, day, hour, minute, second);
}

// The position after the header line when the text at pos is one (CR LF or LF), else pos.
std::size_t afterHeader(std::string_view text, std::size_t pos)
{
    static const QByteArray header = answerLogHeader().mid(3).chopped(2); // no mark, no line end
    // As a spreadsheet saves it back in the Japanese Windows encoding.
    static const QByteArray cp932Header = encodeCp932(QString::fromUtf8(header));
    const std::size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string_view::npos)
        return pos;
    std::string_view line = text.substr(pos, lineEnd - pos);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    const auto is = [line](const QByteArray& bytes) {
        return line == std::string_view(bytes.constData(), std::size_t(bytes.size()));
    };
    return is(header) || is(cp932Header) ? lineEnd + 1 : pos;
}

enum class Split
{
    Answer,
    Malformed,
    NeedMore
};

// Splits one record into its fields.
class RecordSplitter
{
public:
    // The text read so far; atEnd when no more follows it.
    RecordSplitter(std::string_view text, bool atEnd) : m_text(text), m_atEnd(atEnd) {}

    // Reads the record at pos and sets next to the position after its line end. Malformed when it
    // is not FieldCount well-formed fields ended by a line break; NeedMore when the text ends
    // before that is known.
    Split split(std::size_t pos, std::size_t* next)
    {
        m_count = 0;
        const std::size_t end = std::min(m_text.size(), pos + MaxRecordBytes);
        // The record runs into the end of what there is to read.
        const Split cut = end == m_text.size() && !m_atEnd ? Split::NeedMore : Split::Malformed;
        while (true) {
            std::string_view field;
            if (pos < end && m_text[pos] == '"') {
                std::string& scratch = m_scratch[std::size_t(m_count)];
                scratch.clear();
                ++pos;
                while (true) {
                    const std::size_t quote = m_text.substr(0, end).find('"', pos);
                    if (quote == std::string_view::npos)
                        return cut; // the quotes do not close
                    scratch.append(m_text.substr(pos, quote - pos));
                    pos = quote + 1;
                    if (pos < end && m_text[pos] == '"') {
                        scratch.push_back('"');
                        ++pos;
                        continue;
                    }
                    break;
                }
                field = scratch;
            } else {
                const std::size_t start = pos;
                while (pos < end) {
                    const char c = m_text[pos];
                    if (c == ',' || c == '\n' || c == '\r')
                        break;
                    if (c == '"')
                        return Split::Malformed; // a quote inside a bare field
                    ++pos;
                }
                field = m_text.substr(start, pos - start);
            }
            m_fields[std::size_t(m_count)] = field;
            ++m_count;
            if (pos >= end)
                return cut; // no line end (yet): a torn last line when the text ends here
            const char c = m_text[pos];
            if (c == ',') {
                if (m_count == FieldCount)
                    return Split::Malformed; // too many fields
                ++pos;
                continue;
            }
            if (c == '\r') {
                if (pos + 1 >= end)
                    return cut;
                if (m_text[pos + 1] != '\n')
                    return Split::Malformed;
                ++pos;
            }
            if (m_text[pos] != '\n')
                return Split::Malformed;
            *next = pos + 1;
            return m_count == FieldCount ? Split::Answer : Split::Malformed;
        }
    }

    std::string_view field(int i) const { return m_fields[std::size_t(i)]; }
    const std::array<std::string_view, FieldCount>& fields() const { return m_fields; }

private:
    std::string_view m_text;
    bool m_atEnd;
    std::array<std::string_view, FieldCount> m_fields{};
    std::array<std::string, FieldCount> m_scratch{};
    int m_count = 0;
};

using Fields = std::array<std::string_view, FieldCount>;

// Reads the log piece by piece; the answers come out the same however the bytes are cut.
class LogParser
{
public:
    LogParser() : m_pupils(m_data.pupils), m_foods(m_data.foods), m_captions(m_data.captions) {}

    // Reads the answers in text (what is left of the last piece, then the new one) and gives how
    // many of its bytes are done with; the rest is to be given again with the next piece.
    std::size_t feed(std::string_view text, bool atEnd)
    {
        std::size_t pos = 0;
        if (m_skipping) {
            // The rest of a long line that did not read.
            const std::size_t lineEnd = text.find('\n');
            if (lineEnd == std::string_view::npos)
                return text.size();
            pos = lineEnd + 1;
            m_skipping = false;
        }
        if (m_atStart) {
            const std::size_t mark = text.starts_with(Utf8Bom) ? 3 : 0;
            if (!atEnd && text.find('\n', mark) == std::string_view::npos && text.size() < MaxRecordBytes)
                return 0; // the first line is not all there yet
            pos = afterHeader(text, mark);
            m_atStart = false;
        }
        RecordSplitter splitter(text, atEnd);
        while (pos < text.size()) {
            if (text[pos] == '\n') {
                ++pos;
                continue;
            }
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
                pos += 2;
                continue;
            }
            if (text[pos] == '\r' && pos + 1 == text.size() && !atEnd)
                return pos;
            std::size_t next = 0;
            const Split split = splitter.split(pos, &next);
            if (split == Split::NeedMore)
                return pos;
            LoggedAnswer answer;
            if (split == Split::Answer &&
                (answerOf(splitter.fields(), &answer) || answerOfCp932(splitter.fields(), &answer))) {
                if (answer.pupil == UnlistedPupil)
                    ++m_data.unlistedAnswers;
                m_data.answers.push_back(answer);
                pos = next;
                continue;
            }
            // Not an answer: go on with the next line after the one the record began on, so that
            // a torn line with an open quote never swallows the answers that follow it.
            const std::size_t lineEnd = text.find('\n', pos);
            if (lineEnd == std::string_view::npos && !atEnd && text.size() - pos < MaxRecordBytes)
                return pos; // decided again when the line is all there
            ++m_data.skippedLines;
            if (lineEnd == std::string_view::npos) {
                m_skipping = !atEnd;
                return text.size();
            }
            pos = lineEnd + 1;
        }
        return pos;
    }

    AnswerLogData take() { return std::move(m_data); }
    void reserve(std::size_t answers) { m_data.answers.reserve(answers); }

private:
    // The answer of the record's fields (UTF-8); false when they are not one, or name a food
    // the catalogue does not hold.
    bool answerOf(const Fields& fields, LoggedAnswer* answer)
    {
        static const std::string NoviceText = QStringLiteral("初級").toStdString();
        static const std::string AdvancedText = QStringLiteral("上級").toStdString();
        answer->stamp = stampOf(fields[0]);
        const std::string_view level = fields[2];
        if (answer->stamp < 0 || (level != NoviceText && level != AdvancedText))
            return false;
        answer->level = level == NoviceText ? QuizLevel::Novice : QuizLevel::Advanced;
        answer->chosen = m_captions.indexOf(fields[4], answer->level);
        answer->right = m_captions.indexOf(fields[5], answer->level);
        if (answer->chosen < 0 || answer->right < 0)
            return false;
        answer->food = m_foods.indexOf(fields[3]);
        if (answer->food < 0)
            return false;
        answer->pupil = m_pupils.indexOf(nameOf(fields[1]));
        return answer->pupil != Pool::NotAName;
    }

    // The pupil's name as given: without the apostrophe the log writes before a name that a
    // spreadsheet would take for a formula (readBackText), so that the same pupil in an older log,
    // written without it, is the same pupil. Only a name that begins with one is looked at again.
    std::string_view nameOf(std::string_view field)
    {
        if (!field.starts_with('\''))
            return field;
        const QByteArrayView bytes(field.data(), qsizetype(field.size()));
        if (!bytes.isValidUtf8())
            return field;
        m_name = readBackText(QString::fromUtf8(bytes)).toStdString();
        return m_name;
    }

    // The same for a line that a spreadsheet saved back in CP932: its fields read as CP932 when
    // the line is not UTF-8. (CP932 never uses the bytes of a comma, a quote or a line end
    // inside a character, so its lines split as any other.)
    bool answerOfCp932(const Fields& fields, LoggedAnswer* answer)
    {
        // Japanese text in CP932 is not UTF-8: a line where any such text is UTF-8 is not CP932.
        bool anyCp932 = false;
        for (const std::string_view field : fields) {
            const QByteArrayView bytes(field.data(), qsizetype(field.size()));
            if (std::all_of(field.begin(), field.end(), [](char c) { return (c & 0x80) == 0; }))
                continue;
            if (bytes.isValidUtf8())
                return false;
            anyCp932 = true;
        }
        if (!anyCp932)
            return false;
        Fields converted;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::optional<QString> text =
                decodeCp932Strict(QByteArray(fields[i].data(), qsizetype(fields[i].size())));
            if (!text)
                return false;
            m_converted[i] = text->toStdString();
            converted[i] = m_converted[i];
        }
        return answerOf(converted, answer);
    }

    AnswerLogData m_data;
    Pool m_pupils;
    Foods m_foods;
    Captions m_captions;
    std::array<std::string, FieldCount> m_converted;
    std::string m_name; // a name read back (nameOf)
    bool m_atStart = true;
    bool m_skipping = false; // in a line that did not read, whose end is still to come
};

} // namespace

qint64 answerStamp(const QDateTime& time)
{
    return stampOf(answerLogTime(time).toStdString());
}

AnswerLogData parseAnswerLog(QByteArrayView bytes)
{
    LogParser parser;
    parser.reserve(std::size_t(bytes.size() / 96));
    parser.feed(std::string_view(bytes.data(), std::size_t(bytes.size())), true);
    return parser.take();
}

namespace {

// The answers of a folder on a server: one file per program run in its answers folder, each
// with the log's header, read one after the other as one log.
AnswerLogRead readRemoteAnswers(const QString& folder, const std::atomic<bool>* stop)
{
    // A reading the window no longer wants ends its request at once.
    const RemoteCancelScope cancel(stop);
    AnswerLogRead result;
    QStringList files;
    switch (listRemoteFolder(recordFilePath(folder, answersFolderName()), &files)) {
    case RemoteListing::Missing:
        return result;
    case RemoteListing::Unreachable:
    case RemoteListing::Refused:
        result.status = AnswerLogStatus::Unreadable;
        return result;
    case RemoteListing::Ok:
        break;
    }
    // One request a file: a folder of years of runs is read for its newest runs only (the names
    // begin with the run's start, so the newest sort last).
    files.removeIf([](const QString& file) { return !file.endsWith(QLatin1String(".csv")); });
    if (files.size() > MaxAnswerFiles)
        files = files.mid(files.size() - MaxAnswerFiles);
    const QByteArray header = answerLogHeader();
    QByteArray all;
    for (const QString& file : files) {
        if (stop && stop->load()) {
            result.status = AnswerLogStatus::Unreadable;
            return result;
        }
        const RecordFileBytes read = readRemoteFile(file, MaxAnswerLogBytes - all.size());
        if (read.status == ReadStatus::Missing)
            continue; // taken away since the listing
        if (read.status != ReadStatus::Ok) {
            result.status = read.tooLarge ? AnswerLogStatus::TooLarge : AnswerLogStatus::Unreadable;
            return result;
        }
        QByteArrayView bytes(read.bytes);
        if (bytes.startsWith(header))
            bytes = bytes.sliced(header.size());
        all += bytes;
        // A run's file cut short still ends its last line before the next file's first.
        if (!all.isEmpty() && !all.endsWith("\r\n"))
            all += "\r\n";
    }
    if (all.isEmpty() && files.isEmpty())
        return result;
    result.status = AnswerLogStatus::Ok;
    result.data = parseAnswerLog(all);
    return result;
}

} // namespace

AnswerLogRead readAnswerLog(const QString& folder, const std::atomic<bool>* stop)
{
    if (isRemoteFolder(folder))
        return readRemoteAnswers(folder, stop);
    AnswerLogRead result;
    const QFileInfo info(recordFilePath(folder, answerLogFileName()));
    if (!info.exists())
        return result;
    QFile file(info.filePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.status = AnswerLogStatus::Unreadable;
        return result;
    }
    // Only what is there now: lines a class appends meanwhile wait for the next reading.
    const qint64 size = file.size();
    if (size > MaxAnswerLogBytes) {
        result.status = AnswerLogStatus::TooLarge;
        return result;
    }
    LogParser parser;
    parser.reserve(std::size_t(size / 96));
    QByteArray buffer(qsizetype(ChunkBytes + MaxRecordBytes), Qt::Uninitialized);
    qsizetype kept = 0; // bytes of the last piece still to be read
    qint64 left = size;
    while (true) {
        if (stop && stop->load()) {
            result.status = AnswerLogStatus::Unreadable;
            return result;
        }
        const qint64 want = std::min<qint64>(left, ChunkBytes);
        const qint64 got = file.read(buffer.data() + kept, want);
        if (got < 0 || file.error() != QFileDevice::NoError) {
            result.status = AnswerLogStatus::Unreadable;
            return result;
        }
        left -= got;
        const bool atEnd = got < want || left == 0;
        const std::size_t length = std::size_t(kept + got);
        const std::size_t done = parser.feed(std::string_view(buffer.constData(), length), atEnd);
        if (atEnd)
            break;
        // Less than MaxRecordBytes: the parser only leaves a record that may still be an answer.
        kept = qsizetype(length - done);
        std::memmove(buffer.data(), buffer.constData() + done, std::size_t(kept));
    }
    result.status = AnswerLogStatus::Ok;
    result.data = parser.take();
    return result;
}

} // namespace nibnib
