// SPDX-License-Identifier: GPL-3.0-or-later
// Every change refuses a damaged database before its first write, with the
// same message, and leaves the file byte for byte as it was.
#include "core/import/summitlistimport.h"
#include "core/import/velkdataimport.h"
#include "core/store/activations.h"

#include "support/import_fixture.h"
#include "support/list_fixture.h"

#include <QDir>

using namespace velk;
using namespace velk::test;

namespace {

// Answers each naming question at once with the code itself, so the older-list import never waits
// for a person.
class Answers : public NameQuestions {
public:
    QString AskAssociationName(const QString &code) override { return code; }
    QString AskRegionName(const QString &, const QString &, const QString &region) override
    {
        return region;
    }
};

// One change to the database; gives the message it ends with (empty: done).
struct WriteCase {
    const char *name;
    // Each write creates its own input file and returns the message its change ends with.
    QString (*write)(Database &db);
};

QString ImportOlderList(Database &db)
{
    WriteFile(kVelkdataFileName, kHeader + SummitLines(3));
    Answers answers;
    return ImportVelkdata(db, kVelkdataFileName, answers, NoProgress()).message;
}

QString ImportSummitListFile(Database &db)
{
    WriteFile(QStringLiteral("list.csv"), kListHeader + ListLines(320));
    return ImportSummitList(db, QStringLiteral("list.csv"), NoProgress()).message;
}

// RecordActivation refuses by throwing DbError; its message is returned so all three cases are
// checked the same way.
QString RecordOneActivation(Database &db)
{
    try {
        RecordActivation(db, QStringLiteral("XG/LD-001"), QDate(2026, 12, 13));
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened gives an empty array, which then differs from the bytes read
    // before and fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DamagedDatabase : public ::testing::TestWithParam<WriteCase> {};

TEST_P(DamagedDatabase, IsRefusedBeforeTheFirstWriteAndLeftAsItWas)
{
    TempWorkDir dir;
    MakeCutShortDatabase(QStringLiteral("velk.mdb"));
    // The bytes are read before the database is opened, so anything written by opening it or by
    // the change shows up below.
    const QByteArray before = FileBytes(QStringLiteral("velk.mdb"));

    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    const QString message = GetParam().write(*db);
    // Closed before the file is read again and the directory listed, so nothing still held open
    // escapes the comparison.
    db->Close();

    EXPECT_TRUE(message.startsWith(QLatin1String("velk.mdb is damaged (")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("). Replace it with a copy saved before the damage.")))
        << message.toStdString();
    EXPECT_EQ(FileBytes(QStringLiteral("velk.mdb")), before);
    // The listing also catches any companion file whose name begins velk.mdb, which the refused
    // change must not leave behind.
    EXPECT_EQ(QDir().entryList({QStringLiteral("velk.mdb*")}, QDir::Files),
              QStringList{"velk.mdb"});
}

INSTANTIATE_TEST_SUITE_P(EveryChange, DamagedDatabase,
                         ::testing::Values(WriteCase{"older_list_import", ImportOlderList},
                                           WriteCase{"summit_list_import", ImportSummitListFile},
                                           WriteCase{"recording_an_activation",
                                                     RecordOneActivation}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
