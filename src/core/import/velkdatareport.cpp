// SPDX-License-Identifier: GPL-3.0-or-later
// What an import tells the user when it ends.
#include "core/import/velkdataimport.h"

#include "core/geo/geo.h"
#include "core/text/quoting.h"

namespace velk {

// Always builds the count sentence, each count worded by CountOf in singular or plural, then
// appends each note on a new line; SummaryHasNotes checks the same three conditions.
QString VelkdataImportSummary(const VelkdataImportResult &result, const QString &fileName,
                      const QString &databaseName)
{
    QString text = QStringLiteral("Imported %1 from %2 into %3 (%4, %5).")
                       .arg(CountOf(result.summitsAdded, "summit", "summits"),
                            ShownPath(fileName), ShownPath(databaseName),
                            CountOf(result.associationsAdded, "new association",
                                    "new associations"),
                            CountOf(result.regionsAdded, "new region", "new regions"));
    if (result.encoding == TextEncoding::Windows1252)
        text += QStringLiteral("\n%1 is not UTF-8 text; it was read as Windows-1252.")
                    .arg(ShownPath(fileName));
    // The left-out note takes the place of the added-again note, so existingReferences is reported
    // only when no line was skipped.
    if (result.linesSkipped > 0) {
        text += QStringLiteral("\n%1 whose reference was already in the database %2 left out.")
                    .arg(CountOf(result.linesSkipped, "line", "lines"),
                         result.linesSkipped == 1 ? QStringLiteral("was")
                                                  : QStringLiteral("were"));
    } else if (result.existingReferences > 0) {
        // `one` fills both %2 placeholders, e.g. 1 gives "1 of these references was already in the
        // database and was added again."
        const bool one = result.existingReferences == 1;
        text += QStringLiteral("\n%1 of these references %2 already in the database and %2"
                               " added again.")
                    .arg(FormatThousands(result.existingReferences),
                         one ? QStringLiteral("was") : QStringLiteral("were"));
    }
    return text;
}

// True exactly when VelkdataImportSummary appends at least one sentence after the counts.
bool SummaryHasNotes(const VelkdataImportResult &result)
{
    return result.encoding == TextEncoding::Windows1252 || result.existingReferences > 0
           || result.linesSkipped > 0;
}

QString SavedSoFar(const VelkdataImportResult &result, const QString &fileName)
{
    QStringList saved;
    // A single summit reads "(from line N of FILE)" rather than "(the last from line N ...)".
    if (result.summitsAdded == 1)
        saved << QStringLiteral("1 summit (from line %1 of %2)")
                     .arg(FormatThousands(result.lastSavedLine), ShownPath(fileName));
    else if (result.summitsAdded > 1)
        saved << QStringLiteral("%1 (the last from line %2 of %3)")
                     .arg(CountOf(result.summitsAdded, "summit", "summits"),
                          FormatThousands(result.lastSavedLine), ShownPath(fileName));
    if (result.associationsAdded > 0)
        saved << CountOf(result.associationsAdded, "new association", "new associations");
    if (result.regionsAdded > 0)
        saved << CountOf(result.regionsAdded, "new region", "new regions");
    if (saved.isEmpty())
        return QStringLiteral("Nothing was imported.");
    // The last part is joined with " and ", the earlier ones with ", ": three parts give "150,000
    // summits (...), 2 new associations and 5 new regions", two give "A and B", one stands alone.
    const QString last = saved.takeLast();
    return QStringLiteral("Saved before the stop: %1.")
        .arg(saved.isEmpty() ? last : saved.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
}

} // namespace velk
