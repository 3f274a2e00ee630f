#pragma once
// Catches, for its lifetime, the files the desktop is asked to open
// (QDesktopServices::openUrl of a file address): a helper of the windows'
// tests, which link Qt Gui.
#include <QList>
#include <QObject>
#include <QUrl>

namespace testing_support {

class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles();
    ~OpenedFiles() override;
    QList<QUrl> Opened;
public Q_SLOTS:
    void open(const QUrl& url) { Opened << url; }
};

} // namespace testing_support
