// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the public summit list read and checked, apart from what an
// import does with them: the header found by its column names, every value
// of a data line parsed, and a line that cannot be read refused with the
// reason.
#pragma once

#include "core/text/textsource.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace velk {

// One data line, read and checked.
struct SummitLine {
    std::string key;       // the reference's match key
    QString reference;     // trimmed, in upper case
    QString association;   // code, in upper case
    QString region;
    QString associationName;
    QString regionName;
    QString name;
    qint64 alt = 0;
    qint64 points = 0;
    std::optional<QString> location;
    double latitude = 0;
    double longitude = 0;
    std::optional<qint64> activations;
    QString activatedBy;    // null when none
    QString activatedWhen;  // ISO date; null when none
    // The list's seasonal bonus points: 0 for an empty field; none when the
    // list has no BonusPoints column.
    std::optional<qint64> bonusPoints;
    QString validFrom;  // ISO date; null when none (or no ValidFrom column)
    bool retired = false;
};

// A line that is left out, with the reason.
struct BadLine {
    QString reason;
};

// The key a reference or code is matched by: ASCII letters in upper case,
// as the database's NOCASE comparison folds them; blanks around it dropped.
std::string MatchKey(std::string_view text);

// "ASSOCIATION/REGION" of a reference's match key "ASSOCIATION/REGION-NUMBER".
std::string RegionPart(const std::string &key);

// UTF-8 bytes as text.
QString Utf8Text(std::string_view utf8);

class SummitLineReader {
public:
    // A summit whose ValidTo lies before `today` is read as retired.
    explicit SummitLineReader(const QDate &today);

    // The header is looked for among this many first records (a title line,
    // or a few, may stand before it).
    static constexpr int kHeaderSearchRecords = 5;

    // Reads records up to the header, which names every column read (letter
    // case ignored, any order); false when none of the first
    // kHeaderSearchRecords does.
    bool findHeader(CsvReader &reader);

    // The reader's current record as a summit line. Throws BadLine.
    SummitLine read(const CsvReader &reader) const;

    // The columns the header must name, in the header's spelling.
    static QStringList columnNames();

    // Whether the header names the BonusPoints column, which older lists
    // lack (their summits' bonus is then not known).
    bool hasBonusPoints() const { return m_bonusCol >= 0; }

private:
    // The columns read, in the header's spelling.
    enum Column {
        SummitCode,
        AssociationName,
        RegionName,
        SummitName,
        AltM,
        GridRef1,
        Longitude,
        Latitude,
        Points,
        ValidTo,
        ActivationCount,
        ActivationDate,
        ActivationCall,
        ColumnCount
    };

    static constexpr const char *kColumnNames[ColumnCount] = {
        "SummitCode", "AssociationName", "RegionName", "SummitName",      "AltM",
        "GridRef1",   "Longitude",       "Latitude",   "Points",          "ValidTo",
        "ActivationCount", "ActivationDate", "ActivationCall",
    };

    QByteArray raw(const CsvReader &reader, Column c) const { return reader.RawField(m_col[c]); }
    void checkPrintable(const CsvReader &reader) const;
    void readReference(const CsvReader &reader, SummitLine &line) const;
    void readValidity(const CsvReader &reader, SummitLine &line) const;
    void readNames(const CsvReader &reader, SummitLine &line) const;
    void readNumbers(const CsvReader &reader, SummitLine &line) const;
    void readActivation(const CsvReader &reader, SummitLine &line) const;
    void readBonusAndStart(const CsvReader &reader, SummitLine &line) const;
    std::optional<QDate> dateIn(const CsvReader &reader, Column c) const;
    std::optional<QDate> dateAt(const QByteArray &rawText, const char *column) const;
    void findOptionalColumns(const CsvReader &reader);
    void checkLength(const CsvReader &reader, Column c, int maxLength) const;

    QDate m_today;
    // The schema's limits of an association's code and name.
    int m_maxCodeLength;
    int m_maxNameLength;
    int m_col[ColumnCount] = {};
    // Columns a list may lack: -1 when the header does not name them.
    int m_bonusCol = -1;
    int m_validFromCol = -1;
    int m_headerFields = 0;
};

} // namespace velk
