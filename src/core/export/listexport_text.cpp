// SPDX-License-Identifier: GPL-3.0-or-later
// The list as text: CSV for spreadsheets, TSV as the windows copy it, and
// aligned columns for a terminal.
#include "core/export/listexport_writers.h"

#include <csv.h>

#include <algorithm>

namespace velk::listwriters {

namespace {

// ---------------------------------------------------------------------------
// CSV

bool NeedsQuotes(const QByteArray &field)
{
    if (field.isEmpty())
        return false;
    // libcsv, as most readers, drops blanks around an unquoted field.
    const char first = field.front(), last = field.back();
    if (first == ' ' || first == '\t' || last == ' ' || last == '\t')
        return true;
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

// A text a spreadsheet would read as a formula (a first character of =, +,
// - or @, or a TAB or CR that some of them skip before one) gets a leading
// apostrophe, the common defence, so that it shows as the text it is.
// Only the text fields (IsTextField: the reference and the name, which come
// from the summit list) are guarded; every other cell is a number or a
// compass point this program wrote, and "-3.2" must stay a number.
QString NoFormula(const QString &text)
{
    if (text.isEmpty())
        return text;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return QLatin1Char('\'') + text;
    default:
        return text;
    }
}

void AppendCsvField(QByteArray &line, const QString &text)
{
    const QByteArray field = text.toUtf8();
    if (!NeedsQuotes(field)) {
        line += field;
        return;
    }
    // Quoted, quotes doubled: libcsv's writer, into room made for its worst case.
    const qsizetype start = line.size();
    line.resize(start + 2 * field.size() + 2);
    const size_t used = csv_write(line.data() + start, size_t(line.size() - start), field.constData(),
                                  size_t(field.size()));
    line.resize(start + qsizetype(used));
}

// ---------------------------------------------------------------------------
// Aligned text for a terminal

// Columns a character takes on a terminal: 0 for combining marks and
// invisible format characters, 2 for the wide East Asian scripts and
// emoji, 1 otherwise.
int CharacterColumns(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return 0;
    default:
        break;
    }
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E)
                      || (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF)
                      || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
                      || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
                      || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
                      || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F)
                      || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

int TerminalColumns(const QString &text)
{
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (ascii)
        return int(text.size());
    int columns = 0;
    for (const char32_t c : text.toUcs4())
        columns += CharacterColumns(c);
    return columns;
}

bool IsControl(QChar ch)
{
    return ch.category() == QChar::Other_Control;
}

// A cell for the terminal: control characters (line breaks, TAB, ESC and
// the C1 controls) become blanks. They take one column either way, so
// TerminalColumns needs no such copy.
QString TerminalText(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), IsControl))
        return text;
    QString out = text;
    for (QChar &ch : out)
        if (IsControl(ch))
            ch = QLatin1Char(' ');
    return out;
}

// The grid's title row, as Edit > Copy gives it.
void AppendTsvTitles(QByteArray &buffer, const ListHeader &header)
{
    for (const ListColumn &column : header.columns) {
        buffer += column.caption.toUtf8();
        buffer += '\t';
    }
    buffer += "\r\n";
}

// A cell's bytes as WriteTsv writes its text: ASCII as it is, any other
// through the same conversion (bytes that are no UTF-8 become U+FFFD).
void AppendUtf8Cell(QByteArray &buffer, std::string_view cell)
{
    const bool ascii = std::all_of(cell.cbegin(), cell.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        buffer.append(cell.data(), qsizetype(cell.size()));
    else
        buffer += QString::fromUtf8(cell.data(), qsizetype(cell.size())).toUtf8();
}

} // namespace

ListWriteResult WriteCsv(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows)
{
    ChunkedOutput output(out);
    QByteArray &buffer = output.buffer();

    // A list of summits ends each row with its position; a list of rounds
    // has none to give.
    const bool positions = HasColumn(header, ListField::Reference);
    for (const ListColumn &column : header.columns) {
        AppendCsvField(buffer, column.caption);
        buffer += ',';
    }
    const bool trailingComma = !positions && !header.columns.empty();
    if (positions)
        buffer += "Latitude,Longitude";
    else if (trailingComma)
        buffer.chop(1);
    buffer += "\r\n";

    const GridNumbers numbers;
    ListWriteResult result;
    for (const ListedSummit &summit : rows) {
        for (const ListColumn &column : header.columns) {
            const QString &text = summit.text(column.field);
            AppendCsvField(buffer, IsTextField(column.field) ? NoFormula(text)
                                                             : numbers.withPoint(text));
            buffer += ',';
        }
        if (!positions) {
            if (trailingComma)
                buffer.chop(1);
        } else if (const std::optional<Coordinates> at = CoordinatesOf(summit)) {
            buffer += at->latitude.toLatin1();
            buffer += ',';
            buffer += at->longitude.toLatin1();
        } else {
            buffer += ',';
        }
        buffer += "\r\n";
        ++result.written;
        output.flushIfFull();
    }
    return output.finish(result);
}

// ---------------------------------------------------------------------------
// TSV, the windows' copy format

ListWriteResult WriteTsv(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows)
{
    ChunkedOutput output(out);
    QByteArray &buffer = output.buffer();
    AppendTsvTitles(buffer, header);

    ListWriteResult result;
    for (const ListedSummit &summit : rows) {
        for (const ListColumn &column : header.columns) {
            buffer += summit.text(column.field).toUtf8();
            buffer += '\t';
        }
        buffer += "\r\n";
        ++result.written;
        output.flushIfFull();
    }
    return output.finish(result);
}

ListWriteResult WriteTsvUtf8(QIODevice &out, const ListHeader &header, size_t rows,
                             const std::function<const std::string_view *(size_t)> &cellsOf)
{
    ChunkedOutput output(out);
    QByteArray &buffer = output.buffer();
    AppendTsvTitles(buffer, header);

    const size_t columns = header.columns.size();
    ListWriteResult result;
    for (size_t i = 0; i < rows; ++i) {
        const std::string_view *cells = cellsOf(i);
        for (size_t c = 0; c < columns; ++c) {
            AppendUtf8Cell(buffer, cells[c]);
            buffer += '\t';
        }
        buffer += "\r\n";
        ++result.written;
        output.flushIfFull();
    }
    return output.finish(result);
}

ListWriteResult WriteText(QIODevice &out, const ListHeader &header,
                          const std::vector<ListedSummit> &rows)
{
    const size_t columnCount = header.columns.size();
    const GridNumbers numbers;

    // Widths and alignment from every cell: a column other than the
    // reference and the name is right-aligned when all its cells are numbers.
    std::vector<int> widths(columnCount, 0);
    std::vector<bool> rightAligned(columnCount, true);
    for (size_t c = 0; c < columnCount; ++c) {
        const ListColumn &column = header.columns[c];
        widths[c] = TerminalColumns(column.caption);
        rightAligned[c] = !IsTextField(column.field);
        for (const ListedSummit &summit : rows) {
            const QString &text = summit.text(column.field);
            widths[c] = std::max(widths[c], TerminalColumns(text));
            if (rightAligned[c] && !text.isEmpty() && !numbers.isNumber(text))
                rightAligned[c] = false;
        }
    }

    ChunkedOutput output(out);
    QByteArray &buffer = output.buffer();
    QString line;
    const auto appendLine = [&](const auto &cellOf) {
        line.clear();
        for (size_t c = 0; c < columnCount; ++c) {
            const QString &cell = cellOf(c);
            const qsizetype pad = widths[c] - TerminalColumns(cell);
            if (c > 0)
                line += QLatin1String("  ");
            if (rightAligned[c])
                line.append(QString(pad, QLatin1Char(' '))).append(TerminalText(cell));
            else
                line.append(TerminalText(cell)).append(QString(pad, QLatin1Char(' ')));
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        buffer += line.toUtf8();
        buffer += '\n';
    };

    appendLine([&](size_t c) -> const QString & { return header.columns[c].caption; });
    ListWriteResult result;
    for (const ListedSummit &summit : rows) {
        appendLine([&](size_t c) -> const QString & { return summit.text(header.columns[c].field); });
        ++result.written;
        output.flushIfFull();
    }
    return output.finish(result);
}

} // namespace velk::listwriters
