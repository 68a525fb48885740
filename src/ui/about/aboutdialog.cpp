#include "ui/about/aboutdialog.h"

#include "ui/widgets/messagebox.h"
#include "ui/widgets/twips.h"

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

// The program's icon (the desktop's computer icon when it has none) in a
// label that sizes itself to the picture.
QLabel *MakeIconLabel(QWidget *dialog)
{
    auto *label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("icon"));
    PlaceInTwips(label, 240, 240, 540, 540);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = dialog->style()->standardIcon(QStyle::SP_ComputerIcon);
    const QPixmap pixmap = icon.pixmap(label->size());
    label->setPixmap(pixmap);
    label->resize(pixmap.size() / pixmap.devicePixelRatio());
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(TwipsToPixelsX(5730), TwipsToPixelsY(3555));

    m_icon = MakeIconLabel(this);

    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    PlaceInTwips(m_title, 1050, 240, 3885, 480);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    m_title->setFont(titleFont);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("version"));
    PlaceInTwips(m_version, 1050, 780, 3885, 225);

    m_description = new QLabel(
        QStringLiteral("Supposed to aid in planning your next VELK expedition, but I don't "
                       "guarantee it."),
        this);
    m_description->setObjectName(QStringLiteral("description"));
    PlaceInTwips(m_description, 1050, 1125, 3885, 810);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setPalette(black);

    m_disclaimer =
        new QLabel(QStringLiteral("Warning: I accept no responsibility etc etc..."), this);
    m_disclaimer->setObjectName(QStringLiteral("disclaimer"));
    PlaceInTwips(m_disclaimer, 360, 2400, 3615, 825);
    m_disclaimer->setWordWrap(true);
    m_disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_disclaimer->setPalette(black);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    PlaceInTwips(m_okButton, 4320, 2400, 1260, 345);
    m_okButton->setDefault(true);
    m_systemInfoButton = new QPushButton(QStringLiteral("&System Info..."), this);
    m_systemInfoButton->setObjectName(QStringLiteral("systemInfoButton"));
    PlaceInTwips(m_systemInfoButton, 4320, 2880, 1245, 345);

    connect(m_okButton, &QPushButton::clicked, this, &AboutDialog::accept);
    connect(m_systemInfoButton, &QPushButton::clicked, this, &AboutDialog::startSystemInfo);
    m_okButton->setFocus();

    showTitleAndVersion();
}

void AboutDialog::showTitleAndVersion()
{
    setWindowTitle(QStringLiteral("About ") + kAppTitle);
    m_version->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(VELK_VERSION_MAJOR)
                            .arg(VELK_VERSION_MINOR)
                            .arg(VELK_VERSION_PATCH));
    m_title->setText(kAppTitle);
}

void AboutDialog::reject()
{
    accept();
}

void AboutDialog::startSystemInfo()
{
    // The platform's own viewer, if one is installed.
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

void AboutDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The etched separator: a white line two pixels wide with a grey line
    // one pixel wide over its top edge.
    QPainter p(this);
    const int y = TwipsToPixelsY(2160);
    const int left = TwipsToPixelsX(120);
    p.fillRect(QRect(QPoint(left, y), QPoint(TwipsToPixelsX(5669), y + 1)), Qt::white);
    p.fillRect(QRect(QPoint(left, y), QPoint(TwipsToPixelsX(5684), y)), QColor(0x80, 0x80, 0x80));
}

} // namespace velk
