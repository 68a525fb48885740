// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/tilelayerdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velk {

bool AskTileLayer(QWidget *parent, TileLayer &layer)
{
    // The dialog lives on the stack and owns every widget below, so the lambda's captured
    // references stay valid for as long as exec() runs.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Other Tile Address"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(
        QStringLiteral("The address of a tile server's tiles, with {z}, {x} and {y} where the "
                       "zoom level and the tile's column and row go, e.g. "
                       "https://tiles.example.org/{z}/{x}/{y}.png. Respect the server's terms "
                       "of use, and give the attribution they ask for."),
        &dialog);
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    // Only a layer of the user's own (no name) fills the fields in; for a built-in layer both
    // fields start empty.
    auto *address = new QLineEdit(layer.name.isEmpty() ? layer.urlTemplate : QString(), &dialog);
    address->setObjectName(QStringLiteral("tileAddress"));
    address->setMinimumWidth(address->fontMetrics().averageCharWidth() * 64);
    auto *attribution = new QLineEdit(layer.name.isEmpty() ? layer.attribution : QString(),
                                      &dialog);
    attribution->setObjectName(QStringLiteral("tileAttribution"));
    form->addRow(QStringLiteral("&Address:"), address);
    form->addRow(QStringLiteral("A&ttribution:"), attribution);
    layout->addLayout(form);
    auto *problem = new QLabel(&dialog);
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    layout->addWidget(problem);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // An empty address shows no message but still disables OK, because TileTemplateProblem rejects
    // an empty template. The attribution is never checked.
    auto check = [&] {
        const QString why = TileTemplateProblem(address->text().trimmed());
        problem->setText(address->text().trimmed().isEmpty() ? QString() : why);
        buttons->button(QDialogButtonBox::Ok)->setEnabled(why.isEmpty());
    };
    QObject::connect(address, &QLineEdit::textChanged, &dialog, check);
    // Run once before exec() so that the OK button and the message match the text the fields start
    // with.
    check();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The empty name marks the layer as the user's own, which is what makes SaveTileLayer store
    // its attribution.
    layer = TileLayer{QString(), address->text().trimmed(), attribution->text().trimmed()};
    return true;
}

} // namespace velk
