// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/summitline.h"

#include "core/geo/datetext.h"
#include "core/geo/geo.h"
#include "core/import/associations.h"
#include "core/text/quoting.h"
#include "core/text/textcheck.h"

#include <cmath>
#include <cstring>

namespace velk {

namespace {

// The view borrows the array's bytes without copying, so callers keep the QByteArray in a named
// local for as long as they use the view.
std::string_view viewOf(const QByteArray &raw)
{
    return std::string_view(raw.constData(), size_t(raw.size()));
}

// Only the space character is trimmed; tabs and other blanks stay.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A 100 m square of the national grid of Great Britain: two letters (no I),
// then six digits, blanks anywhere between ("NN 988989"). Gives the eight
// characters without blanks, or nothing.
std::optional<QString> gbSquare(std::string_view text)
{
    // Spaces are dropped wherever they stand, so "NN 988 989" becomes "NN988989".
    std::string compact;
    for (const char c : text)
        if (c != ' ')
            compact += c;
    if (compact.size() != 8)
        return std::nullopt;
    for (int i = 0; i < 8; ++i) {
        const char c = compact[size_t(i)];
        // Only upper-case letters are accepted: a lower-case "nn988989" gives nothing.
        const bool ok = i < 2 ? (c >= 'A' && c <= 'Z' && c != 'I') : (c >= '0' && c <= '9');
        if (!ok)
            return std::nullopt;
    }
    return QString::fromLatin1(compact.data(), 8);
}

// A date as the list writes it, dd/mm/yyyy (read without a QString, as
// two of them stand on every line), or any other form ParseDateText reads.
std::optional<QDate> listDate(std::string_view text)
{
    // Gives -1 on any non-digit, which sends the text on to ParseDateText.
    const auto digits = [&](size_t from, size_t n) {
        int value = 0;
        for (size_t i = from; i < from + n; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // The fast path takes exactly ten characters with slashes at 2 and 5. A well-formed but
    // impossible day such as 31/02/2024 is refused here without trying ParseDateText.
    if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
        const int day = digits(0, 2), month = digits(3, 2), year = digits(6, 4);
        if (day >= 0 && month >= 0 && year >= 0) {
            const QDate date(year, month, day);
            if (!date.isValid())
                return std::nullopt;
            return date;
        }
    }
    // Other forms, and ten-character texts with non-digits, go through the general parser.
    const QDate date = ParseDateText(Utf8Text(text));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// A date as stored, yyyy-mm-dd, written without QDate::toString, which
// formats through printf: two dates on every line of a long list.
QString StoredDate(const QDate &date)
{
    // One conversion from the day number, not one for each part.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Years outside 1..9999 do not fit four digits, so they fall back to Qt's ISO form.
    if (year < 1 || year > 9999)
        return date.toString(Qt::ISODate);
    char text[10];
    const auto put = [&](int at, int value, int digits) {
        // Digits are written right to left with zero padding: put(5, 3, 2) writes '0' at 5 and '3'
        // at 6.
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    return QString::fromLatin1(text, 10);
}

// The number of characters of UTF-8 text.
qsizetype characterCount(std::string_view utf8)
{
    qsizetype n = 0;
    // Every byte that is not a UTF-8 continuation byte (10xxxxxx) starts a character, so the two
    // bytes of "é" count once.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

std::string MatchKey(std::string_view text)
{
    // Only ASCII letters are folded. Bytes above 0x7F are left alone, so the key keeps the text's
    // byte length.
    std::string key(trimmed(text));
    for (char &c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return key;
}

std::string RegionPart(const std::string &key)
{
    // Cuts before the first dash after the slash, so "G/LD-001" gives "G/LD". A key with no slash,
    // or no dash after it, is kept whole.
    const size_t slash = key.find('/');
    return key.substr(0, slash == std::string::npos ? slash : key.find('-', slash + 1));
}

QString Utf8Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// The schema limits are read once for the reader's life.
SummitLineReader::SummitLineReader(const QDate &today)
    : m_today(today), m_maxCodeLength(MaxAssociationCodeLength()),
      m_maxNameLength(MaxAssociationNameLength())
{
}

QStringList SummitLineReader::columnNames()
{
    QStringList c;
    for (const char *name : kColumnNames)
        c << QLatin1String(name);
    return c;
}

bool SummitLineReader::findHeader(CsvReader &reader)
{
    // At most kHeaderSearchRecords records are tried. In each, every required column must be
    // found, or the next record is tried.
    for (int record = 0; record < kHeaderSearchRecords && reader.ReadRecord(); ++record) {
        bool all = true;
        for (int c = 0; c < ColumnCount; ++c) {
            // Reset for each record, so a partial match from an earlier record is not kept.
            m_col[c] = -1;
            for (int f = 0; f < reader.fieldCount(); ++f) {
                // The trimmed raw byte length is tested first. Only a field of the same length is
                // decoded and compared, with case ignored. The first matching field wins.
                if (trimmed(viewOf(reader.RawField(f))).size() == std::strlen(kColumnNames[c])
                    && reader.Field(f).trimmed().compare(QLatin1String(kColumnNames[c]),
                                                         Qt::CaseInsensitive)
                           == 0) {
                    m_col[c] = f;
                    break;
                }
            }
            if (m_col[c] < 0) {
                all = false;
                break;
            }
        }
        if (all) {
            // Every data line must then have exactly this many fields.
            m_headerFields = reader.fieldCount();
            findOptionalColumns(reader);
            return true;
        }
    }
    return false;
}

void SummitLineReader::findOptionalColumns(const CsvReader &reader)
{
    // The first field with the name, case ignored, or -1 when the list lacks the column; a missing
    // optional column is no error.
    const auto find = [&](QLatin1String name) {
        for (int f = 0; f < reader.fieldCount(); ++f)
            if (reader.Field(f).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return f;
        return -1;
    };
    m_bonusCol = find(QLatin1String("BonusPoints"));
    m_validFromCol = find(QLatin1String("ValidFrom"));
}

SummitLine SummitLineReader::read(const CsvReader &reader) const
{
    // A line of the wrong width is refused before any field is read.
    if (reader.fieldCount() != m_headerFields)
        throw BadLine{QStringLiteral("it has %1; the header names %2")
                          .arg(CountOf(reader.fieldCount(), "field", "fields"),
                               QString::number(m_headerFields))};
    checkPrintable(reader);
    SummitLine line;
    readReference(reader, line);
    readValidity(reader, line);
    // A retired line stops after its reference and ValidTo. Its names and numbers are never
    // checked, so a retired line with an empty AltM is no BadLine.
    if (line.retired)
        return line;  // its values are never stored
    readNames(reader, line);
    readNumbers(reader, line);
    readActivation(reader, line);
    readBonusAndStart(reader, line);
    return line;
}

// Every text stored must be printable.
void SummitLineReader::checkPrintable(const CsvReader &reader) const
{
    // These columns' raw bytes are checked before any of their text is kept.
    for (const Column c : {SummitCode, AssociationName, RegionName, SummitName, ActivationCall}) {
        const QByteArray text = raw(reader, c);
        const ControlCharacter found = FindControlCharacter(text.constData(), text.size());
        if (found.position)
            throw BadLine{QStringLiteral("the %1 %2").arg(QLatin1String(kColumnNames[c]),
                                                          DescribeControlCharacter(found))};
    }
}

// The reference ASSOCIATION/REGION-NUMBER, and the association and region
// it names.
void SummitLineReader::readReference(const CsvReader &reader, SummitLine &line) const
{
    checkLength(reader, SummitCode, kMaxReferenceLength);
    // Kept in a named local so the view `code` stays valid.
    const QByteArray rawCode = raw(reader, SummitCode);
    const std::string_view code = trimmed(viewOf(rawCode));
    const size_t slash = code.find('/');
    // The dash is looked for only after the slash. This refuses an empty association (slash
    // first), a missing slash or dash, an empty region (dash right after the slash) and an empty
    // number (dash last). "G/LD-001" gives slash 1 and dash 4.
    const size_t dash = slash == std::string_view::npos ? slash : code.find('-', slash + 1);
    if (slash == 0 || slash == std::string_view::npos || dash == std::string_view::npos
        || dash == slash + 1 || dash + 1 == code.size())
        throw BadLine{QStringLiteral("the SummitCode %1 is not ASSOCIATION/REGION-NUMBER")
                          .arg(Quoted(Utf8Text(code)))};
    // References are stored in upper case, whatever case the list uses.
    line.key = MatchKey(code);
    line.reference = Utf8Text(line.key);
    // MatchKey trims the same spaces and folds without changing lengths, so the slash and dash
    // offsets found in `code` hold in the key.
    const std::string_view upper = line.key;  // the same bytes as `code`, folded
    line.association = Utf8Text(upper.substr(0, slash));
    line.region = Utf8Text(upper.substr(slash + 1, dash - slash - 1));
    if (CharacterCount(line.association) > m_maxCodeLength)
        throw BadLine{QStringLiteral("the association code %1 has more than %2 characters")
                          .arg(Quoted(line.association), QString::number(m_maxCodeLength))};
}

// Refuses a text of more than `maxLength` characters (blanks around it not
// counted), before the line keeps any of it.
void SummitLineReader::checkLength(const CsvReader &reader, Column c, int maxLength) const
{
    const QByteArray rawText = raw(reader, c);
    const std::string_view text = trimmed(viewOf(rawText));
    // Characters are counted straight from the UTF-8, before any QString is made of an over-long
    // text.
    const qsizetype length = characterCount(text);
    if (length <= maxLength)
        return;
    // Enough of it for the message, which shows a part.
    const std::string_view start = text.substr(0, 4 * (kMaxShownCharacters + 1));
    throw BadLine{QStringLiteral("the %1 %2 has %3; at most %4 fit")
                      .arg(QLatin1String(kColumnNames[c]), Quoted(Utf8Text(start)),
                           CountOf(length, "character", "characters"), QString::number(maxLength))};
}

// Retired when its ValidTo lies before today.
void SummitLineReader::readValidity(const CsvReader &reader, SummitLine &line) const
{
    // No ValidTo leaves the summit current. A ValidTo equal to today is not before it, so it is
    // still current.
    if (const std::optional<QDate> until = dateIn(reader, ValidTo))
        line.retired = *until < m_today;
}

// The date in a column; none when the column is empty. Throws BadLine when
// it holds something else than a date.
std::optional<QDate> SummitLineReader::dateIn(const CsvReader &reader, Column c) const
{
    return dateAt(raw(reader, c), kColumnNames[c]);
}

std::optional<QDate> SummitLineReader::dateAt(const QByteArray &rawText, const char *column) const
{
    const std::string_view text = trimmed(viewOf(rawText));
    // An empty field is no date and not an error.
    if (text.empty())
        return std::nullopt;
    const std::optional<QDate> date = listDate(text);
    if (!date)
        throw BadLine{QStringLiteral("the %1 %2 is not a date dd/mm/yyyy")
                          .arg(QLatin1String(column), Quoted(Utf8Text(text)))};
    return date;
}

void SummitLineReader::readNames(const CsvReader &reader, SummitLine &line) const
{
    checkLength(reader, SummitName, kMaxNameLength);
    checkLength(reader, RegionName, kMaxNameLength);
    // The summit's name is required; the region's name may be empty.
    line.name = TrimSpaces(reader.Field(m_col[SummitName]));
    if (line.name.isEmpty())
        throw BadLine{QStringLiteral("the SummitName is empty")};
    line.associationName = TrimSpaces(reader.Field(m_col[AssociationName]));
    // The association's name is held to the schema's limit rather than kMaxNameLength.
    if (CharacterCount(line.associationName) > m_maxNameLength)
        throw BadLine{QStringLiteral("the AssociationName has more than %1 characters")
                          .arg(m_maxNameLength)};
    line.regionName = TrimSpaces(reader.Field(m_col[RegionName]));
}

// The altitude, points and activation count, the position and the grid
// square.
void SummitLineReader::readNumbers(const CsvReader &reader, SummitLine &line) const
{
    const auto name = [](Column c) { return QLatin1String(kColumnNames[c]); };
    const auto wholeNumber = [&](Column c, bool required) -> std::optional<qint64> {
        const QByteArray text = raw(reader, c);
        if (trimmed(viewOf(text)).empty()) {
            if (required)
                throw BadLine{QStringLiteral("the %1 is empty").arg(name(c))};
            return std::nullopt;
        }
        const std::optional<qint64> value = WholeNumberOfText(text);
        if (!value)
            throw BadLine{QStringLiteral("the %1 %2 %3")
                              .arg(name(c), Quoted(QString::fromUtf8(text)), WholeNumberFault(text))};
        return value;
    };
    // Both are required, so the lambda throws before an empty optional could be dereferenced.
    // ActivationCount may be empty.
    line.alt = *wholeNumber(AltM, true);
    line.points = *wholeNumber(Points, true);
    line.activations = wholeNumber(ActivationCount, false);

    const auto degrees = [&](Column c, double limit) {
        const QByteArray rawText = raw(reader, c);
        const std::string_view text = trimmed(viewOf(rawText));
        const std::optional<double> value = NumberOfText(text);
        // The limits themselves are accepted: a latitude of -90 passes, 90.5 is refused.
        if (!value || std::fabs(*value) > limit)
            throw BadLine{QStringLiteral("the %1 %2 is not a number of degrees from -%3 to %3")
                              .arg(name(c), Quoted(Utf8Text(text)), QString::number(limit))};
        return *value;
    };
    line.latitude = degrees(Latitude, 90);
    line.longitude = degrees(Longitude, 180);
    const QByteArray gridRef = raw(reader, GridRef1);
    // A grid reference that is no 100 m square of Great Britain gives no location, not a BadLine.
    line.location = gbSquare(viewOf(gridRef));
}

// When the summit was last activated, and by whom.
void SummitLineReader::readActivation(const CsvReader &reader, SummitLine &line) const
{
    // Stored as yyyy-mm-dd; an empty field leaves the date unset.
    if (const std::optional<QDate> date = dateIn(reader, ActivationDate))
        line.activatedWhen = StoredDate(*date);
    checkLength(reader, ActivationCall, kMaxCallSignLength);
    // Call signs are kept upper case; an empty one leaves activatedBy unset.
    const QString by = TrimSpaces(reader.Field(m_col[ActivationCall])).toUpper();
    if (!by.isEmpty())
        line.activatedBy = by;
}

// The seasonal bonus points (an empty field: none) and the day the summit
// counts from, when the list has those columns.
void SummitLineReader::readBonusAndStart(const CsvReader &reader, SummitLine &line) const
{
    // Without the column, bonusPoints keeps its default. With it, an empty field means 0.
    if (m_bonusCol >= 0) {
        const QByteArray text = reader.RawField(m_bonusCol);
        if (trimmed(viewOf(text)).empty()) {
            line.bonusPoints = 0;
        } else {
            line.bonusPoints = WholeNumberOfText(text);
            // Refuses text that is no whole number as well as a negative one.
            if (!line.bonusPoints || *line.bonusPoints < 0)
                throw BadLine{QStringLiteral("the BonusPoints %1 is not a whole number of 0 or more")
                                  .arg(Quoted(QString::fromUtf8(text)))};
        }
    }
    // ValidFrom is read only when the list has the column; an empty field leaves validFrom unset.
    if (m_validFromCol >= 0)
        if (const std::optional<QDate> from = dateAt(reader.RawField(m_validFromCol), "ValidFrom"))
            line.validFrom = StoredDate(*from);
}

} // namespace velk
