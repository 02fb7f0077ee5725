/*
 * Builds the template dialog: a header band, two tabs of scrollable thumbnail galleries, a
 * progress bar and an import button. The first showing calls CaricaTemplate, which builds both
 * galleries once; build places each thumbnail as a label on the tab's canvas in flowing rows and
 * makes this dialog its event filter. A click moves the tab's highlight frame and records the
 * 1-based selection; a double-click or the import button passes the template's page to the opener,
 * and the dialog hides only when the opener accepts it.
 */
#include "editor/ui/frmTemplate.h"

#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/bMessage.h"
#include "editor/ui/EditorTextsUi.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Pixels between thumbnails and between the thumbnails and the canvas edges.
constexpr int Spacing = 10;
constexpr int BoxWidth = 680; // 10200 twips

} // namespace

frmTemplate::frmTemplate(const QString& templateFolder, QWidget* parent)
    : QDialog(parent), m_folder(platform::Paths::withSlash(templateFolder))
{
    setObjectName(QStringLiteral("frmTemplate"));
    setWindowTitle(QStringLiteral("Color"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFixedSize(700, 546);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);

    RCT = new Rectangle(this);
    RCT->setObjectName(QStringLiteral("RCT"));
    RCT->setGradientColor1(QColor(240, 240, 240));
    RCT->setGradientColor2(QColor(224, 224, 224));
    RCT->setBorderColor(QColor(192, 192, 192));
    RCT->setFixedHeight(66);
    auto* header = new QHBoxLayout(RCT);
    header->setContentsMargins(15, 5, 15, 5);
    Image1 = new QLabel(RCT);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48));
    Image1->setFixedSize(56, 56);
    header->addWidget(Image1);
    auto* texts = new QVBoxLayout;
    lblTitolo = new QLabel(QStringLiteral("Apri modello..."), RCT);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSize(18);
    title.setBold(true);
    lblTitolo->setFont(title);
    lblDescrizione = new QLabel(
        QStringLiteral("Attualmente esistono più di 50 modelli preimpostati. Selezionare il modello da importare con "
                       "un doppio click o premere sul pulsante importa modello. Il modello selezionato verrà "
                       "importato sul Quillet pronto per le modifiche."),
        RCT);
    lblDescrizione->setObjectName(QStringLiteral("lblDescrizione"));
    lblDescrizione->setWordWrap(true);
    texts->addWidget(lblTitolo);
    texts->addWidget(lblDescrizione);
    header->addLayout(texts, 1);
    layout->addWidget(RCT);

    tbModelli = new QTabWidget(this);
    tbModelli->setObjectName(QStringLiteral("tbModelli"));
    for (int tab = 0; tab < 2; ++tab) {
        Gallery& g = m_gallery[tab];
        g.box = new QScrollArea;
        g.box->setObjectName(tab == 0 ? QStringLiteral("Thumb") : QStringLiteral("Thumb2"));
        g.box->setFrameShape(QFrame::NoFrame);
        g.box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g.picThumb = new QWidget;
        g.picThumb->setObjectName(tab == 0 ? QStringLiteral("picThumb") : QStringLiteral("picThumb2"));
        g.picThumb->setAutoFillBackground(true);
        g.picThumb->setPalette(p);
        // 660 pixels wide with no horizontal scroll bar; the height of 121 is only a start until
        // build knows the rows.
        g.picThumb->resize(BoxWidth - 20, 121);
        g.highlight = new QFrame(g.picThumb);
        g.highlight->setObjectName(tab == 0 ? QStringLiteral("SH") : QStringLiteral("SH2"));
        g.highlight->setStyleSheet(QStringLiteral("background: rgb(167,205,248); border: 2px solid rgb(133,173,214);"));
        // Hidden until the first selection places it.
        g.highlight->hide();
        g.box->setWidget(g.picThumb);
        tbModelli->addTab(g.box, tab == 0 ? QStringLiteral("Professional") : QStringLiteral("Simple"));
    }
    layout->addWidget(tbModelli, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(5, 0, 5, 0);
    PRG = new ProgressLucid(this);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setBarColor(QColor(150, 190, 231));
    PRG->setTubeColor(QColor(224, 224, 224));
    PRG->setBorderColor(QColor(192, 192, 192));
    PRG->setFixedHeight(21);
    cmdImporta = new QPushButton(QStringLiteral("xxxxxxx"), this);
    cmdImporta->setObjectName(QStringLiteral("cmdImporta"));
    cmdImporta->setMinimumWidth(146);
    connect(cmdImporta, &QPushButton::clicked, this, &frmTemplate::cmdImporta_Click);
    bottom->addWidget(PRG, 1);
    bottom->addStretch(0); // keeps the button its size while the bar is hidden
    bottom->addWidget(cmdImporta);
    layout->addLayout(bottom);
    EditorTextsUi::apply(this);
}

void frmTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later showings reuse the galleries already built.
    if (!m_loaded)
        CaricaTemplate();
}

void frmTemplate::CaricaTemplate()
{
    // build calls processEvents, so a second call during building could arrive; m_building turns
    // it away.
    if (m_loaded || m_building)
        return;
    m_building = true;
    cmdImporta->setEnabled(false);
    PRG->show();
    // The range counts all files of both folders and is at least 1, so two empty folders do not
    // leave a 0 to 0 range; 30 and 25 files give 0 to 55.
    PRG->setRange(0, std::max(1, TemplateGallery::fileCount(m_folder + QStringLiteral("Simple")) +
                                     TemplateGallery::fileCount(m_folder + QStringLiteral("Professional"))));
    PRG->setValue(0);
    // Both builds add to the same bar, so it fills once across the two galleries.
    build(1, m_folder + QStringLiteral("Simple"));
    build(0, m_folder + QStringLiteral("Professional"));
    tbModelli->setCurrentIndex(1);
    // Each gallery starts with its first thumbnail selected; an empty gallery ignores this and
    // keeps a selection of 0.
    selectThumbnail(1, 1);
    selectThumbnail(0, 1);
    m_loaded = true;
    m_building = false;
    PRG->setValue(0);
    PRG->hide();
    cmdImporta->setEnabled(true);
}

void frmTemplate::build(int tab, const QString& folder)
{
    Gallery& g = m_gallery[tab];
    QList<TemplateGallery::Item>& items = tab == 0 ? m_professional : m_simple;
    QList<QLabel*>& images = tab == 0 ? m_imgProfessional : m_imgSimple;
    items = TemplateGallery::list(folder);
    // x and y are the next thumbnail's corner, rowHeight the tallest thumbnail of the current row
    // and height the canvas height needed so far.
    int x = 0, y = Spacing, rowHeight = 0, previousWidth = 0, height = Spacing;
    int number = 0;
    const int files = TemplateGallery::fileCount(folder);
    for (const TemplateGallery::Item& item : std::as_const(items)) {
        // Keeps the bar repainting during a long load while clicks and keys wait.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QPixmap picture(item.thumbnail);
        if (picture.isNull())
            picture = style()->standardIcon(QStyle::SP_FileIcon).pixmap(64, 64);
        ++number;
        if (number == 1) {
            x = Spacing;
        } else {
            x += previousWidth + Spacing;
            // The row wraps when x passes BoxWidth minus the previous width minus 20: with
            // 200-wide thumbnails x goes 10, 220, 430, then 640, which passes 460, so the fourth
            // starts a new row at x = 10.
            if (BoxWidth - previousWidth - 20 < x) {
                x = Spacing;
                y += rowHeight + Spacing;
                rowHeight = 0;
            }
        }
        auto* label = new QLabel(g.picThumb);
        label->setObjectName(
            QStringLiteral("%1(%2)").arg(tab == 0 ? QStringLiteral("IMG") : QStringLiteral("IMG2")).arg(number));
        label->setPixmap(picture);
        label->setFixedSize(picture.size());
        label->move(x, y);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QFileInfo(item.thumbnail).completeBaseName());
        label->show();
        label->raise();
        // The dialog handles this label's mouse presses; the tab and index properties tell
        // eventFilter which thumbnail it is.
        label->installEventFilter(this);
        label->setProperty("tab", tab);
        label->setProperty("index", number);
        images << label;
        previousWidth = picture.width();
        rowHeight = std::max(rowHeight, picture.height());
        // The height follows the bottom of the current row plus the spacing, so the last row
        // decides it.
        height = y + rowHeight + Spacing;
        PRG->setValue(std::min(PRG->maximum(), PRG->value() + 1));
    }
    // Files that are not thumbnails count for the progress too.
    PRG->setValue(std::min(PRG->maximum(), PRG->value() + (files - int(items.size()))));
    // At least 121 pixels tall, so an empty gallery keeps its white area.
    g.picThumb->resize(BoxWidth - 20, std::max(height, 121));
}

void frmTemplate::selectThumbnail(int tab, int index)
{
    const QList<QLabel*>& images = tab == 0 ? m_imgProfessional : m_imgSimple;
    // Indexes are 1-based; anything outside the built thumbnails, 0 included, leaves the previous
    // selection.
    if (index < 1 || index > images.size())
        return;
    QLabel* img = images.at(index - 1);
    QFrame* sh = m_gallery[tab].highlight;
    // The frame reaches 3 pixels beyond the thumbnail on each side: a 100x80 label at (10,10) gets
    // a frame at (7,7), 107x87.
    sh->setGeometry(img->x() - 3, img->y() - 3, img->width() + 7, img->height() + 7);
    sh->show();
    // Lowered behind the thumbnails, which build raised, so only its border shows around the
    // selected one.
    sh->lower();
    if (tab == 0)
        IndiceProfessional = index;
    else
        IndiceSimple = index;
}

void frmTemplate::openThumbnail(int tab, int index)
{
    // The double-clicked thumbnail is selected even when its page then fails to open.
    selectThumbnail(tab, index);
    const QList<TemplateGallery::Item>& list = items(tab);
    if (index < 1 || index > list.size())
        return;
    ApriTemplate(list.at(index - 1).page);
}

void frmTemplate::cmdImporta_Click()
{
    // Any tab other than the first counts as the Simple gallery.
    const int tab = tbModelli->currentIndex() == 0 ? 0 : 1;
    openThumbnail(tab, selected(tab));
}

bool frmTemplate::ApriTemplate(const QString& page)
{
    if (page.isEmpty()) {
        bMessage::ShowError(QStringLiteral("frmTemplate"), QStringLiteral("ApriTemplate()"), 0, 53,
                            QStringLiteral("The page of this template is missing."));
        return false;
    }
    // Without an opener, or when it refuses the page, the dialog stays open.
    if (!m_opener || !m_opener(page))
        return false;
    hide();
    return true;
}

bool frmTemplate::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Only thumbnail labels carry an index property; other widgets fall through to QDialog.
    if (label && label->property("index").isValid()) {
        const int tab = label->property("tab").toInt();
        const int index = label->property("index").toInt();
        if (event->type() == QEvent::MouseButtonPress) {
            selectThumbnail(tab, index);
            // Press and double-click are consumed here, so the label does no handling of its own.
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            openThumbnail(tab, index);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
