// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test inside a fresh temporary working directory, as the planner
// works on "velk.mdb" in its working directory.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace velk::test {

class TempWorkDir {
public:
    TempWorkDir() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~TempWorkDir() { QDir::setCurrent(m_old); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_old;
};

} // namespace velk::test
