// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/planner/firststartdialog.h"

#include "core/geo/home.h"
#include "core/lists/settings.h"
#include "core/text/quoting.h"
#include "ui/planner/databasefile.h"
#include "ui/widgets/messagebox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velk {

// Broken into lines here rather than wrapped by the label: a wrapped label
// in a dialog gets the height of its first layout, and is cut when the
// font grows; lines of their own are measured whole.
const char *const FirstStartDialog::kHomeForms =
    "Distances are measured from your home. Type it in one of three forms:\n"
    "\u2022 a British National Grid reference: two letters, six digits (SO123456);\n"
    "\u2022 a Maidenhead locator of 4 to 10 characters (IO81ed);\n"
    "\u2022 latitude, longitude in decimal degrees, north and east positive\n"
    "   (51.4778, -0.0015).\n"
    "You can change it later with Tools > Set QTH.";

FirstStartDialog::FirstStartDialog(const QString &databaseFile, QWidget *parent)
    : QDialog(parent), m_databaseFile(databaseFile)
{
    setWindowTitle(QStringLiteral("Welcome to VELK Planner"));
    setModal(true);

    auto *intro = new QLabel(QStringLiteral("This is the first start: there is no summit "
                                            "database yet."),
                             this);
    intro->setObjectName(QStringLiteral("intro"));

    m_importCheck = new QCheckBox(QStringLiteral("&Import a summit list now"), this);
    m_importCheck->setObjectName(QStringLiteral("importCheck"));
    // Ticked by default, so importNow() answers true unless the user unticks it before pressing
    // Start.
    m_importCheck->setChecked(true);

    auto *buttons = new QDialogButtonBox(this);
    m_startButton = buttons->addButton(QStringLiteral("&Start"), QDialogButtonBox::AcceptRole);
    m_startButton->setObjectName(QStringLiteral("startButton"));
    // As the default button, Start is pressed by Enter in the home box, which runs start() rather
    // than closing the dialog outright.
    m_startButton->setDefault(true);
    m_quitButton = buttons->addButton(QStringLiteral("&Quit"), QDialogButtonBox::RejectRole);
    m_quitButton->setObjectName(QStringLiteral("quitButton"));
    // Without this, Quit would become the default button whenever it held the focus, and Enter
    // would then quit instead of starting.
    m_quitButton->setAutoDefault(false);
    // Start is wired to start(), not to accept(): the dialog closes only after start() has read
    // the home and created the database.
    connect(m_startButton, &QPushButton::clicked, this, &FirstStartDialog::start);
    connect(m_quitButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(createDatabaseGroup());
    // createHomeGroup is what creates m_homeEdit, so both groups must be built here, before the
    // tab order and the focus below use that box.
    layout->addWidget(createHomeGroup());
    layout->addWidget(m_importCheck);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // The tab order is the order shown: the home box first, as it takes
    // the focus.
    setTabOrder(m_homeEdit, m_importCheck);
    m_homeEdit->setFocus();
}

QWidget *FirstStartDialog::createDatabaseGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Summit database"), this);
    auto *layout = new QVBoxLayout(group);
    auto *where = new QLabel(QStringLiteral("A new, empty database is made at:"), group);
    where->setObjectName(QStringLiteral("databaseWhere"));
    // The absolute path, with the platform's separators, goes through ShownPath; plain text and
    // mouse-selectable, so it can be copied and is never read as markup.
    m_databasePath = new QLabel(
        ShownPath(QDir::toNativeSeparators(QFileInfo(m_databaseFile).absoluteFilePath())), group);
    m_databasePath->setObjectName(QStringLiteral("databasePath"));
    m_databasePath->setTextFormat(Qt::PlainText);
    m_databasePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *elsewhere = new QLabel(
        QStringLiteral("To keep it elsewhere, start the planner with --database FILE."), group);
    elsewhere->setObjectName(QStringLiteral("databaseElsewhere"));
    layout->addWidget(where);
    layout->addWidget(m_databasePath);
    layout->addWidget(elsewhere);
    return group;
}

QWidget *FirstStartDialog::createHomeGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Home (QTH)"), this);
    auto *layout = new QVBoxLayout(group);
    m_homeEdit = new QLineEdit(group);
    m_homeEdit->setObjectName(QStringLiteral("homeEdit"));
    // About 28 average characters, room for the longest form, a latitude and longitude such as
    // "51.4778, -0.0015".
    m_homeEdit->setMinimumWidth(m_homeEdit->fontMetrics().averageCharWidth() * 28);
    // A home kept from an earlier database is offered again.
    if (const HomeParse stored = ParseHome(Settings::Get(setting::kHome)); stored.ok)
        m_homeEdit->setText(stored.home.text);
    auto *caption = new QLabel(QStringLiteral("&Home:"), group);
    caption->setObjectName(QStringLiteral("homeCaption"));
    // The buddy makes Alt+H, from the "&Home:" caption, move the focus into the box.
    caption->setBuddy(m_homeEdit);
    auto *forms = new QLabel(QString::fromUtf8(kHomeForms), group);
    forms->setObjectName(QStringLiteral("homeForms"));
    forms->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(m_homeEdit, 1);
    layout->addLayout(row);
    layout->addWidget(forms);
    return group;
}

// Reads the check box as it stands, so the answer only means something once start() has accepted
// the dialog.
bool FirstStartDialog::importNow() const { return m_importCheck->isChecked(); }

void FirstStartDialog::start()
{
    const QString typed = m_homeEdit->text();
    // A blank or all-whitespace entry gets its own message instead of ParseHome's error; the
    // untrimmed text is what ParseHome reads below.
    if (typed.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Type your home in one of the three forms, or Quit."),
                    MessageButtons::Ok, kAppTitle, this);
        m_homeEdit->setFocus();
        return;
    }
    const HomeParse parsed = ParseHome(typed);
    if (!parsed.ok) {
        ShowMessage(parsed.error, MessageButtons::Ok, kAppTitle, this);
        m_homeEdit->setFocus();
        return;  // the text stays as typed
    }
    QString error;
    // The database is created only after the home has been read. If creation fails, the error is
    // shown, the home is not saved and the dialog stays open.
    if (!CreateNewDatabase(m_databaseFile, &error)) {
        ShowMessage(error, MessageButtons::Ok, kAppTitle, this);
        return;
    }
    // Reached only when both steps succeed: the box shows the home in its normal form, that text
    // is stored under setting::kHome, and accept() closes the dialog.
    m_homeEdit->setText(parsed.home.text);
    Settings::Save(setting::kHome, parsed.home.text);
    accept();
}

} // namespace velk
