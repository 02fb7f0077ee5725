#pragma once

#include <QWidget>

class ProgressLucid;

namespace ledgeron {

// The borderless "Loader..." window of the language step: one progress bar,
// 191 x 21 pixels, on top and centred.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ProgressLucid* PRG = nullptr;
};

} // namespace ledgeron
