#pragma once

#include "common/ErrorMessageInfo.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QMap>
#include <QUrl>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QPushButton;

// The message dialog of the programs: window title, main instruction beside
// its icon, content, footer beside its icon, common buttons (OK, or Yes and
// No) and custom buttons with their own identifiers. A click on a button runs
// the dialog's button handler while the dialog is still open; the dialog
// closes when the handler returns and showModal() answers the identifier.
// Each dialog carries its own action key and error details, so a handler
// always acts on what its own dialog asked, whatever other dialogs are open.
class TaskDialog : public QDialog
{
    Q_OBJECT
public:
    enum CommonButton { NoButtons = 0, OkButton = 1, YesButton = 2, NoButton = 4 };

    using ButtonHandler = std::function<void(TaskDialog& dialog, int buttonId)>;
    using LinkOpener = std::function<bool(QWidget* owner, const QUrl& address)>;

    explicit TaskDialog(QWidget* parent = nullptr);
    ~TaskDialog() override;

    // Back to an empty dialog: no texts, no icons, no buttons, no links.
    void reset();

    void setMainInstruction(const QString& text);
    QString mainInstruction() const { return m_mainInstruction; }
    void setContent(const QString& text);
    QString content() const { return m_content; }
    void setFooter(const QString& text);
    QString footer() const { return m_footer; }

    // Icon codes of MessageCodes; 6 shows programIcon(), an unknown code none.
    void setMainIcon(int code);
    int mainIcon() const { return m_mainIconCode; }
    void setFooterIcon(int code);
    int footerIcon() const { return m_footerIconCode; }
    void setProgramIcon(const QIcon& icon);
    QIcon programIcon() const { return m_programIcon; }
    // Whether an icon is shown beside the instruction / the footer.
    bool hasMainIconPicture() const;
    bool hasFooterIconPicture() const;

    // OR of CommonButton values; replaces the common buttons.
    void setCommonButtons(int buttons);
    void addCustomButton(int id, const QString& caption);
    // The caption of a common button in the interface language (the built-in
    // captions are the Italian ones).
    void setCommonButtonCaption(int id, const QString& caption);
    // Identifiers of the buttons in the order shown.
    QList<int> buttonIds() const;
    QPushButton* button(int id) const;

    void setHyperlinksEnabled(bool enabled);
    bool hyperlinksEnabled() const { return m_linksEnabled; }

    void setActionKey(const QString& key) { m_actionKey = key; }
    QString actionKey() const { return m_actionKey; }
    void setErrorInfo(const ErrorMessageInfo& info) { m_errorInfo = info; }
    const ErrorMessageInfo& errorInfo() const { return m_errorInfo; }

    void setButtonHandler(ButtonHandler handler) { m_handler = std::move(handler); }
    void setLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }
    // Opener used by new dialogs when none is set (tests replace it).
    static void setDefaultLinkOpener(LinkOpener opener);
    static bool openLinkWithDesktop(QWidget* owner, const QUrl& address);

    // Shows the dialog modally; answers the identifier of the button that
    // closed it, or 0 when it was closed otherwise (Escape, close box).
    int showModal();
    int clickedButton() const { return m_clicked; }

    // A click on the button with this identifier, as the user makes it: the
    // handler runs, then the dialog closes. Identifier 1 closes any dialog,
    // with or without an OK button (a followed link closes a question too).
    void clickButton(int id);
    // A click on a link of the texts: opens it when it is an http, https or
    // mailto address, then closes the dialog as with button 1.
    void clickLink(const QString& address);

signals:
    void buttonClicked(int id);
    void hyperlinkClicked(const QString& address);

private:
    void rebuildButtons();
    void updateIcon(QLabel* label, int code, int size);
    QIcon iconFor(int code) const;
    QString textFor(const QString& text) const;

    QLabel* m_mainIconLabel = nullptr;
    QLabel* m_instructionLabel = nullptr;
    QLabel* m_contentLabel = nullptr;
    QWidget* m_footerArea = nullptr;
    QLabel* m_footerIconLabel = nullptr;
    QLabel* m_footerLabel = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    QString m_mainInstruction;
    QString m_content;
    QString m_footer;
    int m_mainIconCode = 0;
    int m_footerIconCode = 0;
    QIcon m_programIcon;
    int m_commonButtons = NoButtons;
    QList<QPair<int, QString>> m_customButtons;
    QHash<int, QString> m_commonCaptions;
    QMap<int, QPushButton*> m_buttons;
    bool m_linksEnabled = false;
    QString m_actionKey;
    ErrorMessageInfo m_errorInfo;
    ButtonHandler m_handler;
    LinkOpener m_linkOpener;
    int m_clicked = 0;
    bool m_inHandler = false;
};
