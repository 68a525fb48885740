// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's "Global Options" frame.
#include "ui/planner/mainwindow.h"

#include "core/lists/settings.h"
#include "ui/widgets/formattedlineedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <tuple>

namespace velk {

// The "Global Options" frame: one row per option, so that another option
// is one more row.
void MainWindow::buildOptionsBox(QWidget *central)
{
    // The frame holds one option per grid row: the date on row 0, the two check boxes on rows 1
    // and 2, "Limit to" on row 3 and the two activation filters on rows 4 and 5.
    m_optionsBox = new QGroupBox(QStringLiteral("Global Options"), central);
    m_optionsBox->setObjectName(QStringLiteral("optionsBox"));
    auto *options = new QGridLayout(m_optionsBox);

    m_activationDateLabel = new QLabel(QStringLiteral("Activation &Date"), m_optionsBox);
    m_activationDateLabel->setObjectName(QStringLiteral("activationDateLabel"));
    m_activationDateEdit = new FormattedLineEdit(m_optionsBox);
    m_activationDateEdit->setObjectName(QStringLiteral("activationDateEdit"));
    m_activationDateEdit->setDisplayFormat(FormattedLineEdit::Format::DayMonthYear);
    // Wide enough for the longest date text in this format plus a little margin, so a typed date
    // is not clipped.
    m_activationDateEdit->setMinimumWidth(
        m_activationDateEdit->fontMetrics().horizontalAdvance(QStringLiteral("00-MMM-0000 ")) + 12);
    // The label's access key (Alt+D) moves the focus into the date box.
    m_activationDateLabel->setBuddy(m_activationDateEdit);
    // The typed date is only checked and taken as the activation date when the focus leaves the
    // box; typing alone changes nothing.
    connect(m_activationDateEdit, &FormattedLineEdit::focusLost, this,
            &MainWindow::commitActivationDate);
    options->addWidget(m_activationDateLabel, 0, 0);
    options->addWidget(m_activationDateEdit, 0, 1, 1, 2);

    // This box is hidden and never added to the grid, yet planOptions still reads its check state
    // into each query.
    m_includeOutOfBounds =
        new QCheckBox(QStringLiteral("Include 'out of bounds' summits"), m_optionsBox);
    m_includeOutOfBounds->setObjectName(QStringLiteral("includeOutOfBounds"));
    m_includeOutOfBounds->setToolTip(
        QStringLiteral("Some summits are private property with no rights of way "
                       "and are flagged as 'out of bounds'"));
    m_includeOutOfBounds->setVisible(false);

    m_includeActivated = new QCheckBox(QStringLiteral("Include &activated summits"), m_optionsBox);
    m_includeActivated->setObjectName(QStringLiteral("includeActivated"));
    m_includeActivated->setToolTip(
        QStringLiteral("Include summits arlready activated this calendar year"));
    // QCheckBox::clicked fires only on user action, so a state set in code with setChecked is not
    // written back to the settings here.
    connect(m_includeActivated, &QCheckBox::clicked, this, [this] {
        Settings::Save(setting::kIncludeActivated, m_includeActivated->isChecked());
    });
    options->addWidget(m_includeActivated, 1, 0, 1, 3);

    m_seasonalBonus = new QCheckBox(QStringLiteral("Include seasonal &bonus"), m_optionsBox);
    m_seasonalBonus->setObjectName(QStringLiteral("seasonalBonus"));
    // The bonus is on until the user or the stored settings turn it off.
    m_seasonalBonus->setChecked(true);
    connect(m_seasonalBonus, &QCheckBox::clicked, this, [this] {
        Settings::Save(setting::kSeasonalBonus, m_seasonalBonus->isChecked());
    });
    options->addWidget(m_seasonalBonus, 2, 0, 1, 3);

    buildLimitRow(options, 3);
    buildActivationFilters(options, 4);
    // Column 2, holding the unit label and the spanned boxes, takes all the extra width, which
    // keeps the date and distance boxes at their own size.
    options->setColumnStretch(2, 1);
}

// "Limit to", the distance and its unit, as row `row` of the options.
void MainWindow::buildLimitRow(QGridLayout *options, int row)
{
    m_limitCheck = new QCheckBox(QStringLiteral("&Limit to"), m_optionsBox);
    m_limitCheck->setObjectName(QStringLiteral("limitCheck"));
    connect(m_limitCheck, &QCheckBox::clicked, this, [this] {
        Settings::Save(setting::kLimitOn, m_limitCheck->isChecked());
    });
    m_distanceLimit = new FormattedLineEdit(m_optionsBox);
    m_distanceLimit->setObjectName(QStringLiteral("distanceLimit"));
    m_distanceLimit->setDisplayFormat(FormattedLineEdit::Format::Thousands);
    // Room for a distance up to six digits with a thousands separator and one decimal.
    m_distanceLimit->setMaximumWidth(
        m_distanceLimit->fontMetrics().horizontalAdvance(QStringLiteral("000,000.0")) + 12);
    // The distance is saved as typed, even when it is not a number; it is only checked by
    // readQueryOptions at Run Query.
    connect(m_distanceLimit, &FormattedLineEdit::focusLost, this,
            [this] { Settings::Save(setting::kLimit, m_distanceLimit->typedText()); });
    m_unitLabel = new QLabel(m_optionsBox);
    m_unitLabel->setObjectName(QStringLiteral("unitLabel"));
    options->addWidget(m_limitCheck, row, 0);
    options->addWidget(m_distanceLimit, row, 1);
    options->addWidget(m_unitLabel, row, 2);
}

// The two filters on the activations, in the options frame below "Limit to".
void MainWindow::buildActivationFilters(QGridLayout *options, int row)
{
    m_neverActivated =
        new QCheckBox(QStringLiteral("Only summits I have &never activated"), m_optionsBox);
    m_unactivated =
        new QCheckBox(QStringLiteral("Only summits n&obody has activated yet"), m_optionsBox);
    for (auto [box, name, key] :
         {std::tuple{m_neverActivated, "neverActivated", setting::kNeverActivated},
          std::tuple{m_unactivated, "unactivated", setting::kUnactivated}}) {
        box->setObjectName(QLatin1String(name));
        // row++ puts the first filter on `row` and the second on the row below it.
        options->addWidget(box, row++, 0, 1, 3);
        connect(box, &QCheckBox::clicked, this,
                [box = box, key = key] { Settings::Save(key, box->isChecked()); });
    }
}

} // namespace velk
