/*
 * Builds a fixed-size modal about box whose widgets sit at twip positions converted to pixels,
 * fills its title and version in Form_Load, and paints an etched separator line. The System Info
 * button takes the first candidate program found on the PATH and starts it, and shows a message
 * box when none is found or it fails to start. The launcher and the candidate list are
 * function-local statics shared by all dialogs, which tests replace through SetLauncher and
 * SetViewerCandidates; an empty value brings back the QProcess start or the default names.
 */
#include "about/aboutdialog.h"

#include "widgets/messagebox.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>

namespace velk {

namespace {

AboutDialog::Launcher &launcherSlot()
{
    // A function-local static, made on first use and shared by every dialog.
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
    // An empty std::function tests false, so the QProcess path is used until a test sets a
    // launcher.
    if (launcherSlot())
        return launcherSlot()(program);
    // Started detached and with no arguments, the viewer runs on after the dialog closes; the call
    // gives false when the program cannot be started.
    return QProcess::startDetached(program, {});
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(TwipsToPixelsX(5730), TwipsToPixelsY(3555));

    picIcon = new QLabel(this);
    PlaceInTwips(picIcon, 240, 240, 540, 540);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    const QPixmap pixmap = icon.pixmap(picIcon->size());
    picIcon->setPixmap(pixmap);
    // The pixmap may hold more device pixels on scaled screens, and dividing by devicePixelRatio
    // gives the label its size in logical pixels.
    picIcon->resize(pixmap.size() / pixmap.devicePixelRatio());  // sizes itself to the picture

    // A copy of the dialog's palette with black text, given only to the description and the
    // disclaimer.
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);

    lblTitle = new QLabel(this);
    PlaceInTwips(lblTitle, 1050, 240, 3885, 480);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lblTitle->setFont(titleFont);

    lblVersion = new QLabel(this);
    PlaceInTwips(lblVersion, 1050, 780, 3885, 225);

    lblDescription = new QLabel(
        QStringLiteral("Supposed to aid in planning your next VELK expedition, but I don't "
                       "guarantee it."),
        this);
    PlaceInTwips(lblDescription, 1050, 1125, 3885, 810);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setPalette(black);

    lblDisclaimer = new QLabel(QStringLiteral("Warning: I accept no responsibility etc etc..."), this);
    PlaceInTwips(lblDisclaimer, 360, 2400, 3615, 825);
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisclaimer->setPalette(black);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    PlaceInTwips(cmdOK, 4320, 2400, 1260, 345);
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    PlaceInTwips(cmdSysInfo, 4320, 2880, 1245, 345);

    connect(cmdOK, &QPushButton::clicked, this, &AboutDialog::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::cmdSysInfo_Click);
    cmdOK->setFocus();

    // Runs last, once lblTitle and lblVersion exist, because it sets their text.
    Form_Load();
}

void AboutDialog::Form_Load()
{
    setWindowTitle(QStringLiteral("About ") + kAppTitle);
    lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(VELK_VERSION_MAJOR)
                            .arg(VELK_VERSION_MINOR)
                            .arg(VELK_VERSION_PATCH));
    lblTitle->setText(kAppTitle);
}

void AboutDialog::cmdOK_Click()
{
    accept();
}

void AboutDialog::reject()
{
    // Esc therefore ends through accept(), so exec() returns Accepted either way.
    cmdOK_Click();
}

void AboutDialog::cmdSysInfo_Click()
{
    StartSysInfo();
}

void AboutDialog::StartSysInfo()
{
    // The platform's own viewer, if one is installed.
    const QString program = FindSystemInfoViewer();
    // launch() is skipped when no viewer was found, and a launcher that returns false also ends at
    // the message.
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
    // The first name found wins, so the order of the list is an order of preference.
    const QStringList names =
        candidatesSlot().isEmpty() ? DefaultViewerCandidates() : candidatesSlot();
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void AboutDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The etched separator: a white line two pixels wide with a grey line
    // one pixel wide over its top edge.
    QPainter p(this);
    const int y = TwipsToPixelsY(2160);
    const int left = TwipsToPixelsX(120);
    p.fillRect(QRect(QPoint(left, y), QPoint(TwipsToPixelsX(5669), y + 1)), Qt::white);
    // The grey line is drawn after the white one, over its first row, and reaches a little further
    // right.
    p.fillRect(QRect(QPoint(left, y), QPoint(TwipsToPixelsX(5684), y)), QColor(0x80, 0x80, 0x80));
}

} // namespace velk
