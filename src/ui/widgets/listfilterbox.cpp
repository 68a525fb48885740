// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/listfilterbox.h"

#include "ui/widgets/listgrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace velk {

// m_edit is built in the initializer list, so it exists before the body gives it a buddy, a filter
// and a focus proxy.
ListFilterBox::ListFilterBox(ListGrid *grid, const std::vector<int> &columns, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_columns(columns), m_edit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QStringLiteral("F&ilter:"), this);
    label->setObjectName(QStringLiteral("filterLabel"));
    label->setBuddy(m_edit);
    m_edit->setObjectName(QStringLiteral("filterEdit"));
    m_edit->setPlaceholderText(QStringLiteral("Reference, name, association or region (Ctrl+F)"));
    m_edit->setClearButtonEnabled(true);
    // The filter sees the edit's key presses before the edit handles them.
    m_edit->installEventFilter(this);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
    // Focusing the box focuses the edit.
    setFocusProxy(m_edit);

    // Every change re-filters with the trimmed text, including the clear button and clear().
    // Spaces alone pass an empty filter.
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_grid->setFilter(text.trimmed(), m_columns); });
    auto *find = new QShortcut(QKeySequence::Find, this);
    // The shortcut fires whichever widget of the window has the focus. selectAll lets new typing
    // replace the old filter.
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_edit->setFocus(Qt::ShortcutFocusReason);
        m_edit->selectAll();
    });
}

void ListFilterBox::setColumns(const std::vector<int> &columns)
{
    m_columns = columns;
    // An empty box does not touch the grid's filter, so only a non-empty filter is re-run on the
    // new columns.
    if (!m_edit->text().isEmpty())
        m_grid->setFilter(m_edit->text().trimmed(), m_columns);
}

// Clearing non-empty text emits textChanged, which passes an empty filter to the grid.
void ListFilterBox::clear() { m_edit->clear(); }

bool ListFilterBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is consumed, so the edit never acts on Return or Enter. The focus moves to the
        // grid.
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_grid->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velk
