/*
 * Builds the social-link dialog: one tab per network from SocialLinks::networks(), each holding
 * that network's address field and a grid of SocialLinks::Designs icon buttons, plus a preview
 * box, a size combo and an OK button. The constructor lays the widgets out and loads the saved
 * addresses. InitializeForm later sets the tab icons, the size list and each button's picture name
 * and lazily decoded icon. Picking an icon enables size and OK, previews it at the chosen size,
 * records its network and saves the addresses; changing the size previews the picked icon again;
 * OK saves, pastes the link HTML through the inserter and hides.
 */
#include "editor/ui/frmSocial.h"

#include "common/MessageCodes.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/bMessage.h"
#include "editor/QuilletLog.h"
#include "editor/SocialLinks.h"
#include "editor/bVAR.h"
#include "editor/ui/EditorTextsUi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

frmSocial::frmSocial(const QString& iconFolder, const QString& dataFolder, Inserter inserter, QWidget* parent)
    : QDialog(parent), m_icons(iconFolder), m_data(dataFolder), m_inserter(std::move(inserter))
{
    setObjectName(QStringLiteral("frmSocial"));
    setWindowTitle(QStringLiteral("Social"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    TB = new QTabWidget(this);
    TB->setObjectName(QStringLiteral("TB"));
    const auto& nets = SocialLinks::networks();
    // Every button goes into the one flat cmdIcon list at index i * Designs + n, so network 2's
    // fourth button (n = 3) sits at 2 * Designs + 3, and cmdIcon_Click recovers the network by
    // dividing by Designs.
    for (int i = 0; i < nets.size(); ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tabSocial(%1)").arg(i));
        auto* v = new QVBoxLayout(page);
        auto* l = new QLabel(nets.at(i).labelSuffix.trimmed(), page);
        l->setObjectName(QStringLiteral("lblSocial(%1)").arg(i));
        auto* t = new QLineEdit(nets.at(i).homePage, page);
        t->setObjectName(QStringLiteral("txtSocial(%1)").arg(i));
        v->addWidget(l);
        v->addWidget(t);
        auto* grid = new QGridLayout;
        grid->setSpacing(4);
        for (int n = 0; n < SocialLinks::Designs; ++n) {
            const int index = i * SocialLinks::Designs + n;
            auto* b = new QToolButton(page);
            b->setObjectName(QStringLiteral("cmdIcon(%1)").arg(index));
            b->setFixedSize(72, 72);
            b->setIconSize(QSize(64, 64));
            b->setAutoRaise(true);
            // The index is captured by value, so each button reports its own position even though
            // the loop variable changes.
            connect(b, &QToolButton::clicked, this, [this, index] { cmdIcon_Click(index); });
            // Five columns per row: design n = 7 goes to row 1, column 2.
            grid->addWidget(b, n / 5, n % 5);
            cmdIcon << b;
        }
        v->addLayout(grid);
        v->addStretch(1);
        lblSocial << l;
        txtSocial << t;
        TB->addTab(page, nets.at(i).caption);
    }
    root->addWidget(TB, 1);

    auto* side = new QVBoxLayout;
    grpSocial = new QGroupBox(QStringLiteral("Preview"), this);
    grpSocial->setObjectName(QStringLiteral("grpSocial"));
    auto* pv = new QVBoxLayout(grpSocial);
    tbPreview = new QLabel(grpSocial);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setFixedSize(96, 96);
    tbPreview->setAlignment(Qt::AlignCenter);
    tbPreview->setStyleSheet(QStringLiteral("background:white; border:1px solid #c0c0c0;"));
    pv->addWidget(tbPreview, 0, Qt::AlignCenter);
    grpSize = new QGroupBox(QStringLiteral("Size"), this);
    grpSize->setObjectName(QStringLiteral("grpSize"));
    auto* sv = new QVBoxLayout(grpSize);
    cmbSize = new QComboBox(grpSize);
    cmbSize->setObjectName(QStringLiteral("cmbSize"));
    sv->addWidget(cmbSize);
    cmdInsertLink = new QPushButton(QStringLiteral("OK"), this);
    cmdInsertLink->setObjectName(QStringLiteral("cmdInsertLink"));
    cmdInsertLink->setAutoDefault(false);
    side->addWidget(grpSocial);
    side->addWidget(grpSize);
    side->addStretch(1);
    side->addWidget(cmdInsertLink);
    root->addLayout(side);
    // Both stay disabled until cmdIcon_Click runs, so size and OK have nothing to act on before a
    // pick.
    cmbSize->setEnabled(false);
    cmdInsertLink->setEnabled(false);

    // activated fires only on a choice by the user, so the setCurrentIndex in InitializeForm does
    // not trigger a preview.
    connect(cmbSize, &QComboBox::activated, this, [this] { cmbSize_Click(); });
    connect(cmdInsertLink, &QPushButton::clicked, this, &frmSocial::cmdInsertLink_Click);
    EditorTextsUi::apply(this);
    // Runs after the fields were filled with each network's home page, so saved addresses replace
    // those defaults.
    ApriLinkSocial();
}

namespace {

// An icon that reads its picture file only when it is drawn, and keeps the
// decoded picture in the pixmap cache (which may drop it again): the window
// holds a hundred and eighty pictures and is mostly never opened.
class FileIconEngine : public QIconEngine
{
public:
    // size is the picture's full size as read from the file header, so no decoding is needed to
    // lay the button out.
    FileIconEngine(const QString& file, const QSize& size) : m_file(file), m_size(size) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Never larger than the picture and keeps its shape: a 64x64 picture asked for 48x32
        // answers 32x32.
        return m_size.scaled(size.boundedTo(m_size), Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture;
        // The cache key is the file path; on a miss the file is decoded once and stored for the
        // next draw.
        if (!QPixmapCache::find(m_file, &picture)) {
            picture.load(m_file);
            // An unreadable file draws nothing and is not cached, so the next draw tries the file
            // again.
            if (picture.isNull())
                return QPixmap();
            QPixmapCache::insert(m_file, picture);
        }
        const QSize wanted = actualSize(size, mode, state);
        if (picture.size() != wanted)
            picture = picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The disabled look is left to the current style, applied to the already scaled picture.
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            return QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QPixmap picture = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        if (picture.isNull())
            return;
        const QSize shown = (QSizeF(picture.size()) / ratio).toSize();
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect), picture);
    }

    // QIcon copies its engine through clone; the copy shares the file name and reads nothing
    // itself.
    QIconEngine* clone() const override { return new FileIconEngine(m_file, m_size); }

private:
    QString m_file;
    QSize m_size;
};

} // namespace

QString frmSocial::previewName() const
{
    // The name is stored on the preview label by showPreview only when a picture was shown, so it
    // is empty until the first successful pick.
    return tbPreview->property("Tag").toString();
}

void frmSocial::InitializeForm(ProgressLucid* progress)
{
    // Every progress step goes through this lambda, so a null progress simply skips all of them.
    auto bar = [progress](double v) {
        if (progress) {
            progress->setValue(v);
            progress->repaint();
        }
    };
    if (progress)
        progress->setRange(0, 120);
    bar(10);
    const auto& nets = SocialLinks::networks();
    for (int i = 0; i < nets.size(); ++i) {
        // The tab logo is design 1 at 16x16; a file that does not load gives the tab no icon.
        const QPixmap logo(m_icons + SocialLinks::iconName(1, QStringLiteral("16x16"), i, QStringLiteral("jpg")));
        TB->setTabIcon(i, logo.isNull() ? QIcon() : QIcon(logo));
    }
    bar(20);
    TB->setCurrentIndex(1);
    TB->setCurrentIndex(0);
    cmbSize->clear();
    cmbSize->addItems(SocialLinks::sizes());
    // Starts on the fourth size of SocialLinks::sizes().
    cmbSize->setCurrentIndex(3);
    for (int i = 0; i < nets.size(); ++i)
        lblSocial.at(i)->setText(bVAR::socialIndPage + nets.at(i).labelSuffix);
    bar(30);
    int missing = 0;
    for (int i = 0; i < nets.size(); ++i) {
        // Designs count from 1 here, so design n belongs to button i * Designs + n - 1.
        for (int n = 1; n <= SocialLinks::Designs; ++n) {
            const QString name = SocialLinks::iconName(n, QStringLiteral("64x64"), i, QStringLiteral("jpg"));
            QToolButton* b = cmdIcon.at(i * SocialLinks::Designs + n - 1);
            // The button keeps the 64x64 picture name; cmdIcon_Click turns it into the name at the
            // size chosen in cmbSize.
            b->setProperty("Tag", name);
            // A missing picture leaves its button without one; the others still load.
            // Only the header is read here: the icon decodes its picture when the
            // button is first drawn, so the hidden window holds no decoded pictures.
            const QString file = m_icons + name;
            QImageReader header(file);
            // A file that cannot be read, or whose header gives no valid size, counts as missing.
            const QSize size = header.canRead() ? header.size() : QSize();
            if (!size.isValid()) {
                ++missing;
                b->setIcon(QIcon());
                b->setText(QString::number(n));
            } else {
                b->setText(QString());
                b->setIcon(QIcon(new FileIconEngine(file, size)));
            }
        }
        bar(40 + 10 * i);
    }
    // One log line gives the total of missing pictures rather than one line per picture.
    if (missing > 0)
        bError::wrtErrFree(QStringLiteral("frmSocial.InitializeForm() - icons missing: ") + QString::number(missing));
}

void frmSocial::ApriLinkSocial()
{
    bool complete = false;
    QString error;
    // Lines go to the address fields in tab order; a short file leaves the later fields as they
    // are, and lines beyond the fields are ignored.
    const QStringList lines = SocialLinks::read(m_data + QLatin1String(SocialLinks::FileName), &complete, &error);
    for (int i = 0; i < lines.size() && i < txtSocial.size(); ++i)
        txtSocial.at(i)->setText(lines.at(i));
    if (!error.isEmpty())
        bError::wrtErr(QStringLiteral("frmSocial.ApriLinkSocial"), QStringLiteral("0"), 0, error);
}

// Writes every address field in tab order; on failure it shows the error text and returns false,
// leaving the fields untouched.
bool frmSocial::SalvaLinkSocial()
{
    QStringList addresses;
    for (QLineEdit* t : std::as_const(txtSocial))
        addresses << t->text();
    QString error;
    if (SocialLinks::write(m_data + QLatin1String(SocialLinks::FileName), addresses, &error))
        return true;
    bMessage::ShowError(QStringLiteral("frmSocial"), QStringLiteral("SalvaLinkSocial()"), 0, 75, error);
    return false;
}

bool frmSocial::showPreview(const QString& name)
{
    const QPixmap pm(m_icons + name);
    // On a missing picture the preview and its stored name keep the previous pick, and the warning
    // gives the full path in the platform's separators.
    if (pm.isNull()) {
        bMessage::ShowMessage(QStringLiteral("Social"), bVAR::socialIconaMancante,
                              QDir::toNativeSeparators(m_icons + name), QStringLiteral("Postmire"),
                              MessageCodes::IconWarning, MessageCodes::IconProgram, this);
        return false;
    }
    tbPreview->setPixmap(pm);
    tbPreview->setProperty("Tag", name);
    return true;
}

void frmSocial::cmdIcon_Click(int index)
{
    if (index < 0 || index >= cmdIcon.size())
        return;
    // Enabled before the preview is tried, so they stay on even when this picture is missing.
    cmbSize->setEnabled(true);
    cmdInsertLink->setEnabled(true);
    const QString name = SocialLinks::withSize(cmdIcon.at(index)->property("Tag").toString(), cmbSize->currentText());
    if (!showPreview(name))
        return;
    // Only a preview that worked changes the network: button 2 * Designs + 3 gives network 2.
    m_pickedNetwork = index / SocialLinks::Designs;
    SalvaLinkSocial();
}

void frmSocial::cmbSize_Click()
{
    const QString tag = previewName();
    // Before the first successful pick there is nothing to resize.
    if (tag.isEmpty())
        return;
    showPreview(SocialLinks::withSize(tag, cmbSize->currentText()));
}

void frmSocial::cmdInsertLink_Click()
{
    // The addresses are saved even when nothing has been picked yet and the dialog stays open.
    SalvaLinkSocial();
    const QString tag = previewName();
    if (tag.isEmpty() || m_pickedNetwork < 0)
        return;
    // The link goes to the page of the network whose icon was picked.
    const QString address = txtSocial.at(m_pickedNetwork)->text();
    if (m_inserter)
        m_inserter(SocialLinks::linkHtml(address, m_icons, SocialLinks::pngOf(tag)));
    // Hidden, not destroyed, so the tab, address fields, pick and size are all still there at the
    // next opening.
    hide();
}

void frmSocial::closeEvent(QCloseEvent* event)
{
    // Closing saves the addresses just as OK does.
    SalvaLinkSocial();
    event->accept(); // a dialog closed this way is only hidden
}
