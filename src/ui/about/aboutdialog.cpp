// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/aboutdialog.h"

#include "ui/about/credits.h"
#include "ui/about/userguide.h"
#include "ui/widgets/messagebox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velk {

namespace {

AboutDialog::Launcher &launcherSlot()
{
    static AboutDialog::Launcher launcher;
    return launcher;
}

QStringList &candidatesSlot()
{
    static QStringList names;
    return names;
}

bool launch(const QString &program)
{
    if (launcherSlot())
        return launcherSlot()(program);
    return QProcess::startDetached(program, {});
}

const char kLicence[] =
    "VELK_Planner is free software: you can redistribute it and/or modify it under the terms "
    "of the <a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">GNU General Public "
    "License</a> as published by the Free Software Foundation, either version 3 of the "
    "License, or (at your option) any later version.";

const char kNoWarranty[] =
    "This program is distributed in the hope that it will be useful, but WITHOUT ANY "
    "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
    "PARTICULAR PURPOSE. See the GNU General Public License for more details.";

// A label whose text can be selected and copied and whose links open in the
// browser; a label with links is reached by Tab too. Long texts wrap, at a
// width of about 60 characters of the dialog's font at the least, so that a
// line stays readable and the label's height follows from its width.
QLabel *TextLabel(const QString &text, const char *name, QWidget *parent, bool wraps = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(text.contains(QLatin1String("<a "))
                                       ? Qt::TextBrowserInteraction
                                       : Qt::TextSelectableByMouse);
    label->setOpenExternalLinks(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (wraps) {
        label->setWordWrap(true);
        label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 60);
    }
    return label;
}

QString Link(const QString &address, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

AboutDialog::AboutDialog(const QString &databaseFile, QWidget *parent) : QDialog(parent)
{
    // A close button, no minimise or maximise; resizable.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About ") + kAppTitle);
    setModal(true);

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(makeLicencePage(), QStringLiteral("&Licence"));
    pages->addTab(makeCreditsPage(), QStringLiteral("&Credits"));
    pages->addTab(makeFoldersPage(databaseFile), QStringLiteral("&Folders"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeHeader());
    layout->addWidget(pages, 1);
    layout->addLayout(makeButtons());

    // Larger, but never smaller than all its text needs (measured in the
    // fonts and margins of the style, which polishing sets).
    ensurePolished();
    layout->activate();
    setMinimumSize(sizeHint());
    m_okButton->setFocus();
}

// The icon beside the title, the version and the description.
QWidget *AboutDialog::makeHeader()
{
    auto *header = new QWidget(this);
    auto *icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("icon"));
    QIcon picture = QApplication::windowIcon();
    if (picture.isNull())
        picture = style()->standardIcon(QStyle::SP_ComputerIcon);
    const int side = fontMetrics().height() * 3;
    icon->setPixmap(picture.pixmap(QSize(side, side), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);

    auto *title = TextLabel(kAppTitle, "title", header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    const QString version = QStringLiteral("Version %1.%2.%3")
                                .arg(QString::number(VELK_VERSION_MAJOR),
                                     QString::number(VELK_VERSION_MINOR),
                                     QString::number(VELK_VERSION_PATCH));
    auto *description = TextLabel(
        QStringLiteral("Supposed to aid in planning your next VELK expedition, but I don't "
                       "guarantee it."),
        "description", header, true);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(TextLabel(version, "version", header));
    texts->addWidget(description);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    return header;
}

// The copyright, the licence and the absence of any warranty.
QWidget *AboutDialog::makeLicencePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(TextLabel(QStringLiteral("Copyright © 2026 The VELK Planner developers"),
                                "copyright", page));
    layout->addWidget(TextLabel(QString::fromUtf8(kLicence), "licence", page, true));
    layout->addWidget(TextLabel(QString::fromUtf8(kNoWarranty), "warranty", page, true));
    layout->addStretch(1);
    return page;
}

// The libraries and data the program is built on, one row each, and the
// map tiles' attribution.
QWidget *AboutDialog::makeCreditsPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(fontMetrics().averageCharWidth() * 3);
    const QString headings[] = {QStringLiteral("Library or data"), QStringLiteral("Version"),
                                QStringLiteral("Licence")};
    for (int column = 0; column < 3; ++column)
        grid->addWidget(TextLabel(QStringLiteral("<b>%1</b>").arg(headings[column]), "", page),
                        0, column);
    int row = 1;
    for (const Credit &credit : Credits()) {
        auto *name = TextLabel(Link(credit.address, credit.name), "", page);
        name->setObjectName(QStringLiteral("credit:") + credit.name);
        grid->addWidget(name, row, 0);
        grid->addWidget(TextLabel(credit.version, "", page), row, 1);
        grid->addWidget(TextLabel(credit.licence, "", page), row, 2);
        ++row;
    }
    grid->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(TextLabel(QStringLiteral("%1 is built on these libraries and data:").arg(kAppTitle),
                                "creditsIntro", page, true));
    layout->addLayout(grid);
    layout->addWidget(TextLabel(MapTilesAttribution(), "mapTiles", page, true));
    layout->addStretch(1);
    return page;
}

// Where the program keeps its data: a caption and a path on each row.
QWidget *AboutDialog::makeFoldersPage(const QString &databaseFile)
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout;
    int row = 0;
    for (const DataLocation &location : DataLocations(databaseFile)) {
        grid->addWidget(TextLabel(location.caption + QLatin1Char(':'), "", page), row, 0);
        auto *path = TextLabel(location.path, "", page);
        path->setTextFormat(Qt::PlainText);
        path->setObjectName(QStringLiteral("folder:") + location.caption);
        grid->addWidget(path, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(page);
    // Wrapped, as a text on every page is: the tabs then measure the height
    // of every page for a width, not only of the page shown.
    layout->addWidget(TextLabel(QStringLiteral("%1 keeps its data in these files and folders:")
                                    .arg(kAppTitle),
                                "foldersIntro", page, true));
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

// User Guide, System Info... where a viewer is installed, and OK, which
// Enter presses.
QLayout *AboutDialog::makeButtons()
{
    auto *guide = new QPushButton(QStringLiteral("&User Guide"), this);
    guide->setObjectName(QStringLiteral("userGuideButton"));
    connect(guide, &QPushButton::clicked, this,
            [this] { OpenUserGuide(ThisProgramsUserGuide(), this); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(guide);
    if (!FindSystemInfoViewer().isEmpty()) {
        m_systemInfoButton = new QPushButton(QStringLiteral("&System Info..."), this);
        m_systemInfoButton->setObjectName(QStringLiteral("systemInfoButton"));
        connect(m_systemInfoButton, &QPushButton::clicked, this, &AboutDialog::startSystemInfo);
        buttons->addWidget(m_systemInfoButton);
    }
    buttons->addStretch(1);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &AboutDialog::accept);
    buttons->addWidget(m_okButton);
    return buttons;
}

void AboutDialog::reject()
{
    accept();
}

void AboutDialog::startSystemInfo()
{
    // The viewer may have gone since the box opened, or may fail to start.
    const QString program = FindSystemInfoViewer();
    if (!program.isEmpty() && launch(program))
        return;
    ShowMessage(QStringLiteral("System Information Is Unavailable At This Time"),
                MessageButtons::Ok, kAppTitle, this);
}

void AboutDialog::SetLauncher(Launcher launcher)
{
    launcherSlot() = std::move(launcher);
}

void AboutDialog::SetViewerCandidates(const QStringList &names)
{
    candidatesSlot() = names;
}

QStringList AboutDialog::DefaultViewerCandidates()
{
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("lshw-gtk"), QStringLiteral("gnome-system-monitor")};
}

QString AboutDialog::FindSystemInfoViewer()
{
    const QStringList names =
        candidatesSlot().isEmpty() ? DefaultViewerCandidates() : candidatesSlot();
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

} // namespace velk
