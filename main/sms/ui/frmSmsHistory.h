#pragma once

#include "main/sms/ui/SmsWindowServices.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class Splitter;
class SmsCampaignModel;

// Every SMS campaign, latest start first, with the messages of the chosen
// one below; deletes one campaign or all of them together with their
// scheduled tasks. Each showing reads the lists afresh; closing only hides.
class frmSmsHistory : public QDialog
{
    Q_OBJECT
public:
    explicit frmSmsHistory(SmsWindowServices services, QWidget* parent = nullptr);

    // Reads both lists again; the first campaign is the current one.
    void Form_Activate();
    void cmdEliminaOne_Click();
    void cmdEliminaAll_Click();
    // The campaign of a row of the list; 0 when none.
    qint64 campaignAt(int row) const;
    void selectCampaignRow(int row);
    QTableView* campaigns() const { return GridH; }
    QTableView* messages() const { return GridD; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showMessages(qint64 campaignId);
    void setUpCampaignColumns();
    void setUpMessageColumns();
    void fail(const char* routine, const QString& text);

    SmsWindowServices m_s;
    QLabel* lblTitle = nullptr;
    Splitter* splH = nullptr;
    QTableView* GridH = nullptr;
    QTableView* GridD = nullptr;
    SmsCampaignModel* m_campaigns = nullptr;
    QSqlQueryModel* m_messages = nullptr;
    QPushButton* cmdEliminaOne = nullptr;
    QPushButton* cmdEliminaAll = nullptr;
};
