#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class ProgressLucid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The social links: the user's page addresses on nine networks (kept in
// "Social.dll") and a linked network icon, in 20 designs and 4 sizes, put
// into the message. Prepared once while the editor starts and only hidden
// when closed, so addresses, tab, icon and size stay for the next opening.
class frmSocial : public QDialog
{
    Q_OBJECT
public:
    // Pastes HTML at the design view's selection.
    using Inserter = std::function<void(const QString& html)>;

    // iconFolder: "Icone Social/"; dataFolder: where "Social.dll" is (both end with "/").
    frmSocial(const QString& iconFolder, const QString& dataFolder, Inserter inserter, QWidget* parent = nullptr);

    // Fills the tabs, sizes and icon buttons; progress on the loader's second bar.
    void InitializeForm(ProgressLucid* progress = nullptr);
    void ApriLinkSocial();
    bool SalvaLinkSocial();
    void cmdIcon_Click(int index);
    void cmbSize_Click();
    void cmdInsertLink_Click();

    // The icon picked (its ".jpg" name at the chosen size; "" before a pick)
    // and its network (-1 before a pick).
    QString previewName() const;
    int pickedNetwork() const { return m_pickedNetwork; }

    QTabWidget* TB = nullptr;
    QList<QLabel*> lblSocial;
    QList<QLineEdit*> txtSocial;
    QList<QToolButton*> cmdIcon;
    QGroupBox* grpSocial = nullptr;
    QLabel* tbPreview = nullptr;
    QGroupBox* grpSize = nullptr;
    QComboBox* cmbSize = nullptr;
    QPushButton* cmdInsertLink = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool showPreview(const QString& name);

    QString m_icons;
    QString m_data;
    Inserter m_inserter;
    int m_pickedNetwork = -1;
};
