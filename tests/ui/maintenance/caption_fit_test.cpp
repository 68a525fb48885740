// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of every maintenance form, and of the bonus period dialog,
// shown whole in the desktop's font: a table of fonts (two families, 8 to
// 14 points) and, in a second run of this program, a scale factor of 2.
#include "maint_fixture.h"

#include "support/caption_fit.h"
#include "ui/maintenance/bonusperioddialog.h"

#include <QFont>
#include <QProcess>

#include <functional>
#include <memory>

using namespace velk;
using namespace velk::test;

namespace {

struct FontCase {
    const char *family;
    int points;
};

void PrintTo(const FontCase &c, std::ostream *os) { *os << c.family << ' ' << c.points << " pt"; }

// Set while this program runs itself again at a scale factor of 2.
constexpr char kScaledRun[] = "VELK_CAPTION_FIT_SCALED";

class FormCaptionFitTest : public MaintTest, public ::testing::WithParamInterface<FontCase> {
protected:
    void SetUp() override
    {
        MakeDb({"INSERT INTO ASSOCIATIONS VALUES ('GW', 'Wales', '2005-12-01', '2006-03-15', 600),"
                " ('G', 'England', NULL, NULL, NULL)",
                "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'NW', 'North Wales')",
                "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION) VALUES "
                "('GW/NW-001', 'Snowdon', 1085, 'SH609543', 10, 'GW')",
                "INSERT INTO ACTIVATIONS VALUES ('GW/NW-001', '2026-12-13')"});
        m_font = QApplication::font();
        QApplication::setFont(QFont(QString::fromLatin1(GetParam().family), GetParam().points));
    }
    void TearDown() override
    {
        QApplication::setFont(m_font);
        MaintTest::TearDown();
    }

    // Shown at its first size and at the smallest its layout allows.
    static void ExpectEveryCaptionWhole(QWidget &window)
    {
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(CutCaptions(&window), QStringList()) << "first size";
        window.resize(window.minimumSizeHint());
        QCoreApplication::processEvents();
        EXPECT_EQ(CutCaptions(&window), QStringList()) << "smallest size";
        window.hide();
    }

private:
    QFont m_font;
};

} // namespace

TEST_P(FormCaptionFitTest, EveryCaptionOfEveryFormFits)
{
    const std::function<std::unique_ptr<QWidget>()> windows[] = {
        [] { return std::make_unique<ActivationsForm>(); },
        [] { return std::make_unique<SummitsForm>(); },
        [] { return std::make_unique<AssociationsForm>(); },
        [] { return std::make_unique<RegionsForm>(); },
        [] {
            return std::make_unique<BonusPeriodDialog>(
                QStringList{"G", "GW"}, BonusPeriod{QDate(2026, 12, 1), QDate(2027, 3, 15), 600});
        },
    };
    for (const auto &open : windows) {
        std::unique_ptr<QWidget> window = open();
        SCOPED_TRACE(window->metaObject()->className());
        ExpectEveryCaptionWhole(*window);
    }
    EXPECT_TRUE(spy.messages.isEmpty()) << spy.messages.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, FormCaptionFitTest,
                         ::testing::Values(FontCase{"DejaVu Sans", 8}, FontCase{"DejaVu Sans", 10},
                                           FontCase{"DejaVu Sans", 14},
                                           FontCase{"Liberation Serif", 8},
                                           FontCase{"Liberation Serif", 10},
                                           FontCase{"Liberation Serif", 14}));

// The same table once more with every size doubled, as on a screen scaled
// by 2: the scale is set before the application starts, so this program
// runs itself again.
TEST(FormCaptionFitScaled, EveryCaptionFitsAtAScaleFactorOfTwo)
{
    if (qEnvironmentVariableIsSet(kScaledRun))
        GTEST_SKIP() << "this is the scaled run";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kScaledRun), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Fonts/FormCaptionFitTest.*")});
    ASSERT_TRUE(run.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 6 tests"))) << output.toStdString();
}
