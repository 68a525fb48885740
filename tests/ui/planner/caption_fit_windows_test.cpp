// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of every window and dialog of the planner shown whole in
// the desktop's font: a table of fonts (two families, 8 to 14 points),
// each window at its first size and at the smallest its layout allows. The
// same table runs again at a scale factor of 2 (a test of its own in
// tests/CMakeLists.txt). The maintenance forms have their own table
// (tests/ui/maintenance/caption_fit_test.cpp).
#include "support/caption_fit.h"
#include "support/lists_fixture.h"
#include "support/modal.h"

#include "ui/about/aboutdialog.h"
#include "ui/import/newnamedialog.h"
#include "ui/map/mapwindow.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/plan/planwindow.h"
#include "ui/planner/firststartdialog.h"
#include "ui/planner/homedialog.h"

#include <QFont>

#include <iostream>

#include <functional>
#include <ostream>

namespace velk::test {
namespace {

struct FontCase {
    const char *family;
    int points;
};

void PrintTo(const FontCase &c, std::ostream *os) { *os << c.family << ' ' << c.points << " pt"; }

// The captions of `window` cut at its first size, then at its smallest.
QStringList CutAtFirstAndSmallestSize(QWidget &window)
{
    window.show();
    QCoreApplication::processEvents();
    QStringList cut = CutCaptions(&window);
    window.resize(window.minimumSizeHint().expandedTo(window.minimumSize()));
    QCoreApplication::processEvents();
    for (const QString &line : CutCaptions(&window))
        cut << QStringLiteral("smallest size: ") + line;
    window.hide();
    return cut;
}

QStringList CutIn(QWidget *window)
{
    EXPECT_NE(window, nullptr);
    return window ? CutAtFirstAndSmallestSize(*window) : QStringList{QStringLiteral("not open")};
}

// The windows whose captions are checked, in one place. A window marked
// `awaitingLayout` would still be placed in fixed positions: it is opened and
// measured, but its cut captions are only reported.
struct WindowCase {
    const char *name;
    bool awaitingLayout;
    std::function<QStringList(MainWindow &form)> cut;
};

const WindowCase kWindows[] = {
    {"main window", false, [](MainWindow &form) { return CutIn(&form); }},
    {"neighbours window", false,
     [](MainWindow &form) {
         // Modal: measured while it shows.
         QStringList cut{QStringLiteral("not shown")};
         WhenModalShows([&cut](QWidget *modal) { cut = CutAtFirstAndSmallestSize(*modal); });
         form.showNeighboursOf(QStringLiteral("G/SP-001"));
         return cut;
     }},
    {"QTH dialog", false,
     [](MainWindow &form) {
         auto *dialog = new HomeDialog(&form);
         dialog->setHome(form.home());
         return CutIn(dialog);
     }},
    {"first start dialog", false,
     [](MainWindow &form) {
         return CutIn(new FirstStartDialog(QStringLiteral("new/velk.mdb"), &form));
     }},
    {"region dialog", false,
     [](MainWindow &form) {
         auto *dialog = new NewNameDialog(&form);
         dialog->setQuestion(QStringLiteral("Association:"), QStringLiteral("GW"),
                             QStringLiteral("Wales"), QStringLiteral("Region:"),
                             QStringLiteral("NW"), 100);
         return CutIn(dialog);
     }},
    {"Plan a Day window", false,
     [](MainWindow &form) {
         form.planDay();
         return CutIn(form.planWindow());
     }},
    {"map window", false,
     [](MainWindow &form) {
         form.showMap();
         return CutIn(form.mapWindow());
     }},
    {"About box", false,
     [](MainWindow &form) { return CutIn(new AboutDialog(QStringLiteral("velk.mdb"), &form)); }},
};

class WindowCaptionFitTest : public ListsTest, public ::testing::WithParamInterface<FontCase> {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        m_font = QApplication::font();
        QApplication::setFont(QFont(QString::fromLatin1(GetParam().family), GetParam().points));
        LoadAndRun();
    }

    MessageSpy spy;
    void TearDown() override
    {
        ListsTest::TearDown();
        QApplication::setFont(m_font);
    }

private:
    QFont m_font;
};

TEST_P(WindowCaptionFitTest, EveryCaptionOfEveryWindowFits)
{
    ASSERT_GT(ResultsGrid(*form)->rowCount(), 1);
    for (const WindowCase &w : kWindows) {
        SCOPED_TRACE(w.name);
        const QStringList cut = w.cut(*form);
        if (w.awaitingLayout) {
            if (!cut.isEmpty())
                std::cout << "[ AWAITING ] " << w.name << ": " << cut.size()
                          << " captions cut, first: " << cut.first().toStdString() << '\n';
            continue;
        }
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(spy.messages, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowCaptionFitTest,
                         ::testing::Values(FontCase{"DejaVu Sans", 8}, FontCase{"DejaVu Sans", 10},
                                           FontCase{"DejaVu Sans", 14},
                                           FontCase{"Liberation Sans", 8},
                                           FontCase{"Liberation Sans", 10},
                                           FontCase{"Liberation Sans", 14}));

} // namespace
} // namespace velk::test
