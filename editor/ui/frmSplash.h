#pragma once

#include <QWidget>

class ProgressLucid;
class QLabel;

// The editor's loader window, shown while the editor starts: the program's
// name and version, "Loading language..." over the bar the language loader
// drives (PRG) and a second bar (PRG_SOCIAL).
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    ProgressLucid* PRG = nullptr;
    ProgressLucid* PRG_SOCIAL = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblLoading = nullptr;
};
