#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace ledgeron {

// Shows the log of an account's last connection test, read-only; Esc or the
// close box closes it.
class frmLog : public QDialog
{
    Q_OBJECT
public:
    explicit frmLog(QWidget* owner = nullptr);

    void setTestoLog(const QString& text);
    QString TestoLog() const;
    QPlainTextEdit* txtLog = nullptr;

    static constexpr int MinimumSide = 300;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_primoAvvio = false;
};

} // namespace ledgeron
