// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import in the main window: the region dialog in its two modes, the
// progress bar and status bar, the counts afterwards, the reference messages
// ending the program, and failures that only stop the import.
#include "core/import/velkdataimport.h"
#include "core/lists/settings.h"
#include "support/main_window_parts.h"
#include "support/message_spy.h"
#include "support/modal.h"
#include "ui/import/newnamedialog.h"
#include "ui/import/velkdatamenu.h"
#include "ui/planner/mainwindow.h"
#include "ui/widgets/progressdisplay.h"

#include "support/import_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace velk;
using namespace velk::test;

namespace {

// The region dialog's controls, found by their object names.
QLineEdit *NameEdit(const NewNameDialog &d)
{
    // These helpers return null when no control has that name.
    return d.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
}
QPushButton *OkButton(const NewNameDialog &d)
{
    return d.findChild<QPushButton *>(QStringLiteral("okButton"));
}
// The context row's three labels, then the asked row's two.
QStringList LabelTexts(const NewNameDialog &d)
{
    // Reads the labels in a fixed order, so tests compare them as one list.
    QStringList texts;
    for (const char *name :
         {"contextCaption", "contextCode", "contextName", "askedCaption", "askedCode"})
        texts << d.findChild<QLabel *>(QString::fromLatin1(name))->text();
    return texts;
}

// What a region dialog showed at the moment it appeared, taken before it is answered.
struct Question {
    QStringList labels;  // the context row's three, the asked row's two
    QString text;        // the name box's when it showed
    int maxLength = 0;   // the most characters the name box takes
    // True when the dialog is modal and the main window is its parent.
    bool modalOverForm = false;
    // True when the progress bar showed in place of the status bar while the question was asked.
    bool progressShowing = false;
    bool focusOnName = false;
    // Becomes null once the dialog is deleted, which is how the tests see whether it was destroyed
    // or reused.
    QPointer<NewNameDialog> dialog;
};

class PlannerImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Settings::FilePath());
        Settings::SaveText(QStringLiteral("QTH"), QStringLiteral("SK123456"));
        // existing is empty unless a subclass fills it before calling this SetUp.
        MakeDatabase(QStringLiteral("velk.mdb"), existing);
        form = std::make_unique<MainWindow>();
        ASSERT_TRUE(form->start());
        form->show();
        // Records the exit code the import asks for instead of ending the test program; the
        // previous hook is put back in TearDown.
        previousEnd = SetImportProgramEnd([this](MainWindow &, int code) { endCodes << code; });
    }
    void TearDown() override
    {
        SetImportProgramEnd(previousEnd);
        form.reset();
        QFile::remove(Settings::FilePath());
    }

    // Answers the next region dialogs in turn with these names; a null name
    // closes the dialog with its close box instead.
    void answer(QStringList names)
    {
        // With no names left, no handler is set, so a further dialog gets no answer from this
        // test.
        if (names.isEmpty())
            return;
        // mutable lets takeFirst consume the captured copy of the list.
        WhenModalShows([this, names](QWidget *modal) mutable {
            auto *d = qobject_cast<NewNameDialog *>(modal);
            // An ASSERT here leaves only this callback, not the test.
            ASSERT_NE(d, nullptr);
            Question q;
            q.labels = LabelTexts(*d);
            q.text = NameEdit(*d)->text();
            q.maxLength = NameEdit(*d)->maxLength();
            q.modalOverForm = d->isModal() && d->parentWidget() == form.get();
            q.progressShowing = ProgressBar(*form)->isVisible() && !form->statusBar()->isVisible();
            q.focusOnName = d->focusWidget() == NameEdit(*d);
            q.dialog = d;
            questions.push_back(q);

            const QString name = names.takeFirst();
            // Registers the handler for the next dialog before answering this one. Answering may
            // bring up the next question before the callback returns.
            answer(names);  // the next question, if any
            // Esc is the close box; Enter presses OK.
            if (name.isNull()) {
                QTest::keyClick(NameEdit(*d), Qt::Key_Escape);
            } else {
                QTest::keyClicks(NameEdit(*d), name);
                QTest::keyClick(NameEdit(*d), Qt::Key_Return);
            }
        });
    }

    QStringList panels() const
    {
        return {CountLabel(*form, 0)->text(), CountLabel(*form, 1)->text(),
                CountLabel(*form, 2)->text()};
    }

    TempWorkDir dir;
    QStringList existing;
    MessageSpy spy;
    std::unique_ptr<MainWindow> form;
    ImportProgramEnd previousEnd;
    QList<int> endCodes;
    // One entry per dialog answered, in the order they appeared.
    std::vector<Question> questions;
};

TEST_F(PlannerImport, NamesNewCodesInTheRegionDialogAndShowsTheNewCounts)
{
    // Two summit lines, both in an association and a region not yet in the database, so the import
    // asks for two names.
    WriteFile(kVelkdataFileName, kHeader + SummitLines(2));
    const Database *before = form->database();
    answer({QStringLiteral("Wales"), QStringLiteral("North Wales")});
    form->importSummits();

    ASSERT_EQ(questions.size(), 2u);
    // The first question has no context row yet. The second shows the association just named as
    // its context.
    EXPECT_EQ(questions[0].labels,
              (QStringList{"", "", "", "Association", "GW"}));
    EXPECT_EQ(questions[1].labels,
              (QStringList{"Association:", "GW", "Wales", "Region:", "NW"}));
    for (const Question &q : questions) {
        EXPECT_EQ(q.text, "");  // the second shows nothing of the first
        EXPECT_TRUE(q.modalOverForm);
        EXPECT_TRUE(q.progressShowing);
        EXPECT_TRUE(q.focusOnName);
    }
    EXPECT_FALSE(questions[0].dialog.isNull());
    // Answered with OK, the dialog stays and is used again for the next question.
    EXPECT_EQ(questions[0].dialog, questions[1].dialog);  // one dialog, reused
    // An association's name fits its field; a region's holds at most 100
    // characters, as the import stores.
    EXPECT_EQ(questions[0].maxLength, 50);
    EXPECT_EQ(questions[1].maxLength, 100);

    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join("\n").toStdString();
    EXPECT_TRUE(endCodes.isEmpty());
    EXPECT_FALSE(ProgressBar(*form)->isVisible());
    EXPECT_TRUE(form->statusBar()->isVisible());
    EXPECT_EQ(panels(), (QStringList{"Associations: 1", "Regions: 1", "Summits: 2"}));
    // The import opens the database afresh, so the window must hold a different database object.
    EXPECT_NE(form->database(), before);  // opened afresh
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, REGION, NAME FROM REGIONS")),
              QStringList{"GW|NW|North Wales"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT NAME FROM ASSOCIATIONS")), QStringList{"Wales"});
}

TEST_F(PlannerImport, ClosingTheDialogWithTheCloseBoxGivesAnEmptyName)
{
    WriteFile(kVelkdataFileName, kHeader + SummitLines(1));
    // A null name closes the first dialog with Escape, standing for the close box. The second is
    // answered normally.
    answer({QString(), QStringLiteral("North Wales")});
    form->importSummits();
    ASSERT_EQ(questions.size(), 2u);
    // Closed by the close box, the first dialog is deleted, and the second question gets a new
    // one.
    EXPECT_TRUE(questions[0].dialog.isNull());  // the closed one was unloaded
    EXPECT_FALSE(questions[1].dialog.isNull());
    EXPECT_EQ(questions[1].labels, (QStringList{"Association:", "GW", "", "Region:", "NW"}));
    // The association is stored with an empty name.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, NAME FROM ASSOCIATIONS")),
              QStringList{"GW|"});
}

class PlannerImportKnownCodes : public PlannerImport {
protected:
    void SetUp() override
    {
        // GW and its region NW are already named, so the import asks no questions.
        existing = {QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales')"),
                    QStringLiteral("INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'NW', 'North Wales')")};
        PlannerImport::SetUp();
    }
};

TEST_F(PlannerImportKnownCodes, ReferenceWithoutSlashEndsTheProgramAfterTheMessage)
{
    // Two good lines, then a reference with no slash, then two more lines. Only the two before the
    // bad line are imported, and the exit code is recorded instead of the program ending.
    WriteFile(kVelkdataFileName, kHeader + SummitLines(2) + "GWNW-03,Hill,500,SH607544,4,0,,\n"
                                   + SummitLines(2, "GW/NW-1"));
    form->importSummits();
    EXPECT_EQ(spy.messages, QStringList{"Reference GWNW-03has no '/' separator"});
    EXPECT_EQ(spy.titles, QStringList{"VELK_Planner"});
    EXPECT_EQ(endCodes, QList<int>{kImportReferenceExitCode});
    EXPECT_EQ(SummitCount(), 2);
}

struct StopCase {
    const char *name;
    // When empty, nothing is written, so the import finds no file.
    QByteArray file;  // empty: no VELKDATA.TXT
    const char *message;
    // The summit count the status bar must show afterwards.
    const char *summits;
};

class PlannerImportStops : public PlannerImportKnownCodes,
                           public ::testing::WithParamInterface<StopCase> {};

TEST_P(PlannerImportStops, ShowTheMessageAndRestoreTheStatusBar)
{
    // Only a non-empty file is written, leaving the no_file case without one.
    if (!GetParam().file.isEmpty())
        WriteFile(kVelkdataFileName, GetParam().file);
    form->importSummits();
    ASSERT_EQ(spy.messages.size(), 1);
    EXPECT_TRUE(spy.messages[0].startsWith(QLatin1String(GetParam().message)))
        << spy.messages[0].toStdString();
    EXPECT_TRUE(endCodes.isEmpty());
    EXPECT_FALSE(ProgressBar(*form)->isVisible());
    EXPECT_TRUE(form->statusBar()->isVisible());
    // Lines read before the failing one stay imported. The empty_mapref case keeps its single good
    // line.
    EXPECT_EQ(CountLabel(*form, 2)->text(), QLatin1String(GetParam().summits));
}

INSTANTIATE_TEST_SUITE_P(
    Planner, PlannerImportStops,
    ::testing::Values(StopCase{"no_file", {}, "Cannot find 'VELKDATA.TXT'", "Summits: 0"},
                      StopCase{"empty_mapref",
                               kHeader + SummitLines(1) + "GW/NW-09,Hill,500,,4,0,,\n",
                               "VELKDATA.TXT, line 3, column mapref", "Summits: 1"}),
    [](const auto &info) { return std::string(info.param.name); });

// An ordinary import shows its counts in the status bar only; a list read
// as Windows-1252 or references already there are told in a message.
struct SummaryCase {
    const char *name;
    QByteArray file;
    QStringList messages;
    // Null for cases that need no change to the database first.
    const char *before = nullptr;  // a statement run on the database before the import
};

class PlannerImportSummary : public PlannerImportKnownCodes,
                             public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(PlannerImportSummary, TellsWhatTheCountsDoNot)
{
    WriteFile(kVelkdataFileName, GetParam().file);
    // Runs the statement through a separate connection to the same file before the import opens
    // it.
    if (GetParam().before)
        Database::OpenDatabase(QStringLiteral("velk.mdb"))->Execute(QLatin1String(GetParam().before));
    form->importSummits();
    EXPECT_EQ(spy.messages, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Planner, PlannerImportSummary,
    ::testing::Values(
        SummaryCase{"utf8", kHeader + SummitLines(2), {}},
        SummaryCase{"windows_1252", kHeader + "GW/NW-01,Cr\xe9" "ach,500,SH607544,4,0,,\n",
                    {"Imported 1 summit from VELKDATA.TXT into velk.mdb (0 new associations, 0"
                     " new regions).\nVELKDATA.TXT is not UTF-8 text; it was read as"
                     " Windows-1252."}},
        SummaryCase{"reference_there_already", kHeader + SummitLines(2),
                    {"Imported 2 summits from VELKDATA.TXT into velk.mdb (0 new associations,"
                     " 0 new regions).\n1 of these references was already in the database and"
                     " was added again."},
                    "INSERT INTO SUMMITS (REFERENCE, ASSOCIATION) VALUES ('GW/NW-02', 'GW')"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RegionDialog, ShowsItsRowsInOrderAndWidensWithItsWindow)
{
    // A dialog never filled in, to check its default texts, tab order and layout.
    NewNameDialog d;
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), "Region");
    EXPECT_EQ(LabelTexts(d) << NameEdit(d)->text() << OkButton(d)->text(),
              (QStringList{"Association", "Label2", "Label3", "Region", "Label5", "", "&OK"}));
    EXPECT_TRUE(OkButton(d)->isDefault());
    // Tab goes from the name box straight to OK.
    EXPECT_EQ(NameEdit(d)->nextInFocusChain(), OkButton(d));
    // The box right of the code asked about, on its row; OK below both rows.
    const auto *asked = d.findChild<QLabel *>("askedCode");
    EXPECT_GT(NameEdit(d)->geometry().left(), asked->geometry().right());
    EXPECT_LT(NameEdit(d)->geometry().top(), asked->geometry().bottom());
    EXPECT_GT(OkButton(d)->geometry().top(), NameEdit(d)->geometry().bottom());
    const int boxWidth = NameEdit(d)->width();
    d.resize(d.width() + 200, d.height());
    QCoreApplication::processEvents();
    // The name box takes all of the 200 extra pixels, so the box widens exactly as much as the
    // window.
    EXPECT_EQ(NameEdit(d)->width(), boxWidth + 200);
}

} // namespace
