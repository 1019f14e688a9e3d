#pragma once

#include <QDialog>

// Base of the help and about windows: modal windows that are built anew after
// each close.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    HelpWindow(const QString &title, QSize size, bool resizable);

    void done(int result) override;
};
