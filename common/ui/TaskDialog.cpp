/*
 * Builds a task-style dialog with an icon, main instruction, content, buttons and footer. All
 * widgets are laid out once in the constructor and then driven by setters, each storing its value
 * and refreshing the matching widget. Buttons are recreated from m_customButtons, m_commonButtons
 * and m_commonCaptions by rebuildButtons whenever one of these changes. A click on a button or a
 * link goes through clickButton, which emits buttonClicked, runs the handler while the dialog is
 * still open, then ends exec with the button id that showModal returns. reset brings a dialog back
 * to its empty state for reuse.
 */
#include "common/ui/TaskDialog.h"

#include "common/MessageCodes.h"
#include "common/TaskDialogText.h"
#include "common/ui/ShellFunctions.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One opener is shared by the whole process; each dialog copies it when built, so
// setDefaultLinkOpener affects only dialogs made afterwards.
TaskDialog::LinkOpener& defaultOpener()
{
    static TaskDialog::LinkOpener opener = &TaskDialog::openLinkWithDesktop;
    return opener;
}

constexpr int MainIconSize = 48;
constexpr int FooterIconSize = 16;

} // namespace

TaskDialog::TaskDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSK"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumWidth(360);

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_mainIconLabel = new QLabel(this);
    m_mainIconLabel->setObjectName(QStringLiteral("picMainIcon"));
    m_mainIconLabel->setFixedSize(MainIconSize, MainIconSize);
    m_mainIconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    top->addWidget(m_mainIconLabel, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    m_instructionLabel = new QLabel(this);
    m_instructionLabel->setObjectName(QStringLiteral("lblMainInstruction"));
    QFont big = m_instructionLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);
    m_instructionLabel->setFont(big);
    m_instructionLabel->setWordWrap(true);
    m_contentLabel = new QLabel(this);
    m_contentLabel->setObjectName(QStringLiteral("lblContent"));
    m_contentLabel->setWordWrap(true);
    texts->addWidget(m_instructionLabel);
    texts->addWidget(m_contentLabel);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    outer->addLayout(top, 1);

    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttons"));
    outer->addWidget(m_buttonBox);

    m_footerArea = new QFrame(this);
    m_footerArea->setObjectName(QStringLiteral("footer"));
    auto* footerLayout = new QHBoxLayout(m_footerArea);
    footerLayout->setContentsMargins(0, 4, 0, 0);
    m_footerIconLabel = new QLabel(m_footerArea);
    m_footerIconLabel->setObjectName(QStringLiteral("picFooterIcon"));
    m_footerIconLabel->setFixedSize(FooterIconSize, FooterIconSize);
    m_footerLabel = new QLabel(m_footerArea);
    m_footerLabel->setObjectName(QStringLiteral("lblFooter"));
    m_footerLabel->setWordWrap(true);
    footerLayout->addWidget(m_footerIconLabel);
    footerLayout->addWidget(m_footerLabel, 1);
    outer->addWidget(m_footerArea);

    // External links are off, so every anchor goes through clickLink, which applies the links
    // setting and the allowed schemes.
    for (QLabel* label : {m_instructionLabel, m_contentLabel, m_footerLabel}) {
        label->setTextFormat(Qt::RichText);
        label->setOpenExternalLinks(false);
        connect(label, &QLabel::linkActivated, this, &TaskDialog::clickLink);
    }
    m_linkOpener = defaultOpener();
    reset();
}

TaskDialog::~TaskDialog() = default;

// The common captions, the program icon and the link opener are kept; everything else goes back to
// empty, and with empty text the instruction and content labels are hidden.
void TaskDialog::reset()
{
    setWindowTitle(QString());
    m_mainInstruction.clear();
    m_content.clear();
    m_footer.clear();
    m_mainIconCode = MessageCodes::IconNone;
    m_footerIconCode = MessageCodes::IconNone;
    m_commonButtons = NoButtons;
    m_customButtons.clear();
    m_linksEnabled = false;
    m_actionKey.clear();
    m_errorInfo = {};
    m_clicked = 0;
    setMainInstruction({});
    setContent({});
    setFooter({});
    updateIcon(m_mainIconLabel, m_mainIconCode, MainIconSize);
    updateIcon(m_footerIconLabel, m_footerIconCode, FooterIconSize);
    rebuildButtons();
}

QString TaskDialog::textFor(const QString& text) const
{
    // Without links enabled an anchor is shown as its label only.
    return TaskDialogText::toRichText(m_linksEnabled ? text : TaskDialogText::toPlainText(text));
}

void TaskDialog::setMainInstruction(const QString& text)
{
    m_mainInstruction = text;
    m_instructionLabel->setText(textFor(text));
    m_instructionLabel->setVisible(!text.isEmpty());
}

void TaskDialog::setContent(const QString& text)
{
    m_content = text;
    m_contentLabel->setText(textFor(text));
    m_contentLabel->setVisible(!text.isEmpty());
}

void TaskDialog::setFooter(const QString& text)
{
    m_footer = text;
    m_footerLabel->setText(textFor(text));
    // The footer area stays visible for an icon alone, even without text.
    m_footerArea->setVisible(!text.isEmpty() || hasFooterIconPicture());
}

// The texts are set again because textFor renders anchors differently once links are switched on
// or off.
void TaskDialog::setHyperlinksEnabled(bool enabled)
{
    m_linksEnabled = enabled;
    const auto flags = enabled ? Qt::TextBrowserInteraction : Qt::TextSelectableByMouse;
    for (QLabel* label : {m_instructionLabel, m_contentLabel, m_footerLabel})
        label->setTextInteractionFlags(flags);
    setMainInstruction(m_mainInstruction);
    setContent(m_content);
    setFooter(m_footer);
}

// The shield shares the warning picture. The program code falls back to the application's window
// icon, and any other code gives a null icon.
QIcon TaskDialog::iconFor(int code) const
{
    QStyle* st = style();
    switch (code) {
    case MessageCodes::IconWarning:
    case MessageCodes::IconShield:
        return st->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    case MessageCodes::IconError:
        return st->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    case MessageCodes::IconInformation:
        return st->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    case MessageCodes::IconQuestion:
        return st->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this);
    case MessageCodes::IconProgram:
        return m_programIcon.isNull() ? QApplication::windowIcon() : m_programIcon;
    default:
        return {};
    }
}

void TaskDialog::updateIcon(QLabel* label, int code, int size)
{
    const QIcon icon = iconFor(code);
    // A label with no picture is hidden, so it takes no space in the layout.
    if (icon.isNull()) {
        label->clear();
        label->setVisible(false);
    } else {
        label->setPixmap(icon.pixmap(size, size));
        label->setVisible(true);
    }
}

void TaskDialog::setMainIcon(int code)
{
    m_mainIconCode = code;
    updateIcon(m_mainIconLabel, code, MainIconSize);
}

void TaskDialog::setFooterIcon(int code)
{
    m_footerIconCode = code;
    updateIcon(m_footerIconLabel, code, FooterIconSize);
    m_footerArea->setVisible(!m_footer.isEmpty() || hasFooterIconPicture());
}

// Both labels are refreshed because either one may show the program icon.
void TaskDialog::setProgramIcon(const QIcon& icon)
{
    m_programIcon = icon;
    updateIcon(m_mainIconLabel, m_mainIconCode, MainIconSize);
    updateIcon(m_footerIconLabel, m_footerIconCode, FooterIconSize);
}

bool TaskDialog::hasMainIconPicture() const
{
    return !iconFor(m_mainIconCode).isNull();
}

bool TaskDialog::hasFooterIconPicture() const
{
    return !iconFor(m_footerIconCode).isNull();
}

void TaskDialog::setCommonButtons(int buttons)
{
    m_commonButtons = buttons;
    rebuildButtons();
}

void TaskDialog::addCustomButton(int id, const QString& caption)
{
    m_customButtons.append({id, caption});
    rebuildButtons();
}

void TaskDialog::setCommonButtonCaption(int id, const QString& caption)
{
    // An empty caption removes the override, so the built-in caption comes back.
    if (caption.isEmpty())
        m_commonCaptions.remove(id);
    else
        m_commonCaptions.insert(id, caption);
    rebuildButtons();
}

// This uses the same order as rebuildButtons: custom buttons first, then OK, Yes and No.
QList<int> TaskDialog::buttonIds() const
{
    QList<int> ids;
    for (const auto& custom : m_customButtons)
        ids.append(custom.first);
    for (int id : {int(OkButton), int(YesButton), int(NoButton)})
        if (m_commonButtons & id)
            ids.append(id);
    return ids;
}

QPushButton* TaskDialog::button(int id) const
{
    // Returns null for an id that has no button.
    return m_buttons.value(id, nullptr);
}

void TaskDialog::rebuildButtons()
{
    // Old buttons are taken out of the box and deleted later, since a rebuild may run from inside
    // one of their own clicked signals.
    for (QPushButton* b : std::as_const(m_buttons)) {
        m_buttonBox->removeButton(b);
        b->deleteLater();
    }
    m_buttons.clear();
    auto add = [this](int id, const QString& caption, QDialogButtonBox::ButtonRole role) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("cmdButton%1").arg(id));
        m_buttonBox->addButton(b, role);
        // Each button reports its own id through clickButton, whatever role the box gives it.
        connect(b, &QPushButton::clicked, this, [this, id] { clickButton(id); });
        m_buttons.insert(id, b);
    };
    for (const auto& custom : std::as_const(m_customButtons))
        add(custom.first, custom.second, QDialogButtonBox::ActionRole);
    // Built-in captions are the Italian ones, as everywhere in the programs.
    if (m_commonButtons & OkButton)
        add(OkButton, m_commonCaptions.value(OkButton, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    if (m_commonButtons & YesButton)
        add(YesButton, m_commonCaptions.value(YesButton, QStringLiteral("Sì")), QDialogButtonBox::YesRole);
    if (m_commonButtons & NoButton)
        add(NoButton, m_commonCaptions.value(NoButton, QStringLiteral("No")), QDialogButtonBox::NoRole);
}

void TaskDialog::setDefaultLinkOpener(LinkOpener opener)
{
    // A null opener restores opening with the desktop.
    defaultOpener() = opener ? std::move(opener) : LinkOpener(&TaskDialog::openLinkWithDesktop);
}

bool TaskDialog::openLinkWithDesktop(QWidget* owner, const QUrl& address)
{
    if (!TaskDialogText::isOpenableLink(address))
        return false;
    // The encoded form goes to Navigate, which checks the address again and hands over only http,
    // https and mailto.
    return bFunctions::Navigate(owner, QString::fromUtf8(address.toEncoded()));
}

int TaskDialog::showModal()
{
    // A dialog closed without a button click, such as by the window's close button or Escape,
    // returns 0.
    m_clicked = 0;
    // The owner may go (and take the dialog with it) while the dialog waits.
    QPointer<TaskDialog> self(this);
    exec();
    // exec runs a nested event loop. If the dialog was deleted meanwhile, its fields can no longer
    // be read, so ButtonNone is returned instead.
    return self ? m_clicked : MessageCodes::ButtonNone;
}

void TaskDialog::clickButton(int id)
{
    // A second click while the handler still runs (a double click, a click
    // made by the handler's own messages) starts nothing.
    if (m_inHandler)
        return;
    m_inHandler = true;
    m_clicked = id;
    // Listeners of buttonClicked hear the click before the host handler. The handler runs before
    // done(id), so it works while the dialog is still shown, and done then ends exec with id as
    // its result.
    emit buttonClicked(id);
    if (m_handler)
        m_handler(*this, id);
    m_inHandler = false;
    done(id);
}

void TaskDialog::clickLink(const QString& address)
{
    // Links do nothing while they are disabled or while a handler runs, the same as buttons.
    if (!m_linksEnabled || m_inHandler)
        return;
    emit hyperlinkClicked(address);
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (TaskDialogText::isOpenableLink(url) && m_linkOpener)
        m_linkOpener(this, url);
    // A link that is not openable, or that the opener refuses, still counts as an OK click and
    // closes the dialog.
    clickButton(MessageCodes::ButtonOk);
}
