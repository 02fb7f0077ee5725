#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class MailingDetailModel;
class Rectangle;

// The details window of one mailing: each recipient's outcome, read and
// reader's position, read lazily from the mailing's detail database. From it
// the user locates the readers (geolocation service), copies the addresses
// the server refused for good into the block list and exports the list.
// Created once per run and kept; every showing reloads the list of IdHistory.
class frmInviaFailed : public QDialog
{
    Q_OBJECT
public:
    explicit frmInviaFailed(QWidget* parent = nullptr);
    ~frmInviaFailed() override;

    // The mailing shown (tb_invii id); set by the opener before each showing.
    qint64 IdHistory = 0;

    // Shows the details of a mailing modally over its opener.
    int showMailing(qint64 id, QWidget* owner);

    void AggiornaLista();
    void cmdSpostaInBlockList_Click();
    void cmdExport_Click();
    void cmdGeolocalizza_Click();

    // Shows the block list in the main window after the copy.
    void setBlockListOpener(std::function<void()> opener) { m_openBlockList = std::move(opener); }

    bool isClosable() const { return m_possoChiudere; }
    MailingDetailModel* model() const { return m_model; }
    QTableView* grid() const { return Grd; }

    // Esc and the close box: hides the window unless a long pass runs.
    void reject() override;

signals:
    void geolocationFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void closeDetail();
    void setBusy(bool busy);

    MailingDetailModel* m_model;
    bool m_possoChiudere = true;
    std::function<void()> m_openBlockList;

    Rectangle* rctUP;
    QLabel* LogoForm;
    QLabel* lblTitle;
    QLabel* lblDescr;
    QWidget* picGrd;
    QTableView* Grd;
    QTableWidget* GRD_LANG;
    Rectangle* rctDW;
    QPushButton* cmdGeolocalizza;
    QPushButton* cmdSpostaInBlockList;
    QPushButton* cmdExport;
    QPushButton* cmdAnnulla;
};
