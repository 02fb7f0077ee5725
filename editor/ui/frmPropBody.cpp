/*
 * Builds the page properties dialog and connects the design view's script calls, "page" to read
 * and "setPage" to write, with PageProperties. PrendiValori stores the page it reads in m_shown
 * and fills the fields. current() reads the fields back, and changes() compares the two, so
 * writeTo sends only what differs. Colours are ints kept in m_colours, keyed by picker name, with
 * red in the low byte, then green, then blue. Each picker button shows a swatch and an HTML colour
 * code. The picture and colour choosers are replaceable callbacks.
 */
#include "editor/ui/frmPropBody.h"

#include "editor/ColourCodes.h"
#include "editor/InsertionHtml.h"
#include "editor/ui/EditorTextsUi.h"
#include "editor/ui/HtmlView.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor toQColor(int c)
{
    // Red is the low byte. For example, 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int fromQColor(const QColor& c)
{
    // The inverse of toQColor: QColor(0x99, 0x66, 0x33) gives 0x336699.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QLabel* label(const char* name, const char* text, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

frmPropBody::frmPropBody(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPropBody"));
    setWindowTitle(QStringLiteral("Proprietà"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    auto* heading = label("lbl", "Proprietà Pagina", this);
    QFont hf(QStringLiteral("Tahoma"));
    hf.setPointSizeF(20.25);
    hf.setBold(true);
    heading->setFont(hf);
    outer->addWidget(heading);

    // Shared factory for the four margin fields, each at most 80 pixels wide.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(80);
        return e;
    };
    auto* margins = new QGroupBox(QStringLiteral("Margini pagina"), this);
    margins->setObjectName(QStringLiteral("grpMargini"));
    auto* mg = new QGridLayout(margins);
    txtSx = edit("txtSx");
    txtUp = edit("txtUp");
    txtWd = edit("txtWd");
    txtHg = edit("txtHg");
    mg->addWidget(label("lblSx", "Sinistra:", margins), 0, 0);
    mg->addWidget(txtSx, 0, 1);
    mg->addWidget(label("lblUp", "Superiore:", margins), 0, 2);
    mg->addWidget(txtUp, 0, 3);
    mg->addWidget(label("lblWd", "Larghezza:", margins), 1, 0);
    mg->addWidget(txtWd, 1, 1);
    mg->addWidget(label("lblHg", "Altezza:", margins), 1, 2);
    mg->addWidget(txtHg, 1, 3);
    outer->addWidget(margins);

    auto* colours = new QGroupBox(QStringLiteral("Colori"), this);
    colours->setObjectName(QStringLiteral("grpColori"));
    auto* cg = new QGridLayout(colours);
    // Each entry pairs a picker name with its label name, and texts lists the label captions in
    // the same order. The loop count of 5 must match both arrays.
    const std::pair<const char*, const char*> rows[] = {{"colSfondo", "lblSfondo"},
                                                        {"colTesto", "lblTesto"},
                                                        {"colLink", "lblLink"},
                                                        {"colLinkAttivi", "lblLinkAttivi"},
                                                        {"colLinkVisitati", "lblLinkVisitati"}};
    const char* texts[] = {"Sfondo:", "Testo:", "Link:", "Link attivi:", "Link visitati:"};
    for (int i = 0; i < 5; ++i) {
        cg->addWidget(label(rows[i].second, texts[i], colours), i, 0);
        // picker also registers the button in m_pickers and gives it colour 0.
        cg->addWidget(picker(rows[i].first), i, 1);
    }
    outer->addWidget(colours);

    auto* images = new QGroupBox(QStringLiteral("Immagini"), this);
    images->setObjectName(QStringLiteral("grpImmagini"));
    auto* ig = new QGridLayout(images);
    txtImmagineSfondo = new QLineEdit(images);
    txtImmagineSfondo->setObjectName(QStringLiteral("txtImmagineSfondo"));
    txtImmagineSfondo->setMinimumWidth(260);
    cmdApriImmagine = new QPushButton(QStringLiteral("..."), images);
    cmdApriImmagine->setObjectName(QStringLiteral("cmdApriImmagine"));
    cmdApriImmagine->setFixedWidth(32);
    ig->addWidget(label("lblImmagineSfondo", "Immagine di sfondo", images), 0, 0, 1, 2);
    ig->addWidget(txtImmagineSfondo, 1, 0);
    ig->addWidget(cmdApriImmagine, 1, 1);
    outer->addWidget(images);

    cdmSalva = new QPushButton(QStringLiteral("Salva"), this);
    cdmSalva->setObjectName(QStringLiteral("cdmSalva"));
    cdmSalva->setDefault(true);
    outer->addWidget(cdmSalva, 0, Qt::AlignRight);

    // The default choosers open the standard file and colour dialogs. Tests assign their own.
    imageChooser = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(),
                                            QStringLiteral("Web image type (*.gif *.jpg *.png)"));
    };
    colourChooser = [](QWidget* owner, int current, bool* ok) {
        const QColor c = QColorDialog::getColor(toQColor(current), owner);
        *ok = c.isValid();
        // Cancelling the colour dialog gives an invalid colour, so ok is false and the current
        // colour is returned unchanged.
        return c.isValid() ? fromQColor(c) : current;
    };
    connect(cmdApriImmagine, &QPushButton::clicked, this, [this] {
        // An empty path, from cancelling or from a missing chooser, leaves the field as it was.
        const QString path = imageChooser ? imageChooser(this) : QString();
        if (!path.isEmpty())
            txtImmagineSfondo->setText(path);
    });
    connect(cdmSalva, &QPushButton::clicked, this, &QDialog::accept);
    EditorTextsUi::apply(this);
}

QToolButton* frmPropBody::picker(const char* name)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(64, 20);
    m_pickers.insert(b->objectName(), b);
    connect(b, &QToolButton::clicked, this, [this, b] {
        bool ok = false;
        // Without a chooser, ok stays false and the picker keeps its colour.
        const int c = colourChooser ? colourChooser(this, colour(b->objectName()), &ok) : 0;
        if (ok)
            setColour(b->objectName(), c);
    });
    // Every picker starts black, with its swatch drawn, until PrendiValori loads the page.
    setColour(b->objectName(), 0);
    return b;
}

int frmPropBody::colour(const QString& pickerName) const
{
    // An unknown picker name reads as 0.
    return m_colours.value(pickerName);
}

void frmPropBody::setColour(const QString& pickerName, int c)
{
    // Only the low 24 bits are stored, so 0x01336699 is kept as 0x336699. A name with no picker
    // button still stores its colour.
    m_colours.insert(pickerName, c & 0xFFFFFF);
    if (QToolButton* b = m_pickers.value(pickerName)) {
        QPixmap pm(56, 12);
        pm.fill(toQColor(c));
        QPainter p(&pm);
        p.setPen(Qt::gray);
        p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
        b->setIcon(QIcon(pm));
        b->setIconSize(pm.size());
        // The tooltip shows the colour as an HTML code.
        b->setToolTip(ColourCodes::RGBtoHTML(c));
    }
}

bool frmPropBody::PrendiValori(HtmlView* view)
{
    bool ok = false;
    // With no view, or a call that fails, the page is empty. Every field is then filled from an
    // empty Page, and the method returns false.
    const QVariantMap page = view ? view->call(QStringLiteral("page"), {}, &ok).toMap() : QVariantMap();
    auto text = [&](const char* key) {
        const QVariant v = page.value(QString::fromLatin1(key));
        // A missing key or a null value becomes empty text.
        return v.isNull() ? QString() : v.toString();
    };
    PageProperties::Page p;
    p.leftmargin = text("leftmargin");
    p.topmargin = text("topmargin");
    p.marginwidth = text("marginwidth");
    p.marginheight = text("marginheight");
    p.background = text("background");
    p.bgColor = text("bgColor");
    p.fgColor = text("fgColor");
    p.linkColor = text("linkColor");
    p.alinkColor = text("alinkColor");
    p.vlinkColor = text("vlinkColor");
    // m_shown is the baseline that changes() compares against. Calling PrendiValori again resets
    // it to the page as it is now.
    m_shown = PageProperties::fromPage(p);
    txtSx->setText(m_shown.leftmargin);
    txtUp->setText(m_shown.topmargin);
    txtWd->setText(m_shown.marginwidth);
    txtHg->setText(m_shown.marginheight);
    // Besides storing the value, setColour redraws each swatch and tooltip.
    setColour(QStringLiteral("colSfondo"), m_shown.bgColor);
    setColour(QStringLiteral("colTesto"), m_shown.fgColor);
    setColour(QStringLiteral("colLink"), m_shown.linkColor);
    setColour(QStringLiteral("colLinkAttivi"), m_shown.alinkColor);
    setColour(QStringLiteral("colLinkVisitati"), m_shown.vlinkColor);
    txtImmagineSfondo->setText(m_shown.background);
    return ok;
}

PageProperties frmPropBody::current() const
{
    PageProperties p;
    p.leftmargin = txtSx->text();
    p.topmargin = txtUp->text();
    p.marginwidth = txtWd->text();
    p.marginheight = txtHg->text();
    p.bgColor = colour(QStringLiteral("colSfondo"));
    p.fgColor = colour(QStringLiteral("colTesto"));
    p.linkColor = colour(QStringLiteral("colLink"));
    p.alinkColor = colour(QStringLiteral("colLinkAttivi"));
    p.vlinkColor = colour(QStringLiteral("colLinkVisitati"));
    p.background = txtImmagineSfondo->text();
    return p;
}

QVector<PageProperties::Change> frmPropBody::changes() const
{
    return PageProperties::changes(m_shown, current());
}

bool frmPropBody::writeTo(HtmlView* view) const
{
    const QVector<PageProperties::Change> list = changes();
    // When nothing changed, or there is no view, the view is not called and the result is false.
    if (list.isEmpty() || !view)
        return false;
    QVariantList changesArg;
    for (const PageProperties::Change& c : list) {
        QVariantMap m;
        // Document colour changes go to the target "colour"; every other change goes to "body".
        m.insert(QStringLiteral("target"), c.target == PageProperties::Change::DocumentColour ? QStringLiteral("colour")
                                                                                              : QStringLiteral("body"));
        m.insert(QStringLiteral("name"), c.name);
        QString value = c.value;
        // A picture chosen from the disk is addressed as a file URL; a name
        // of the message's own pictures stays as it is.
        if (c.name == QLatin1String("background") && QDir::isAbsolutePath(QString(value).replace(u'\\', u'/')))
            value = InsertionHtml::fileUrl(value);
        m.insert(QStringLiteral("value"), value);
        changesArg << m;
    }
    bool ok = false;
    // The result is whether the view answered the setPage call.
    view->call(QStringLiteral("setPage"), {QVariant(changesArg)}, &ok);
    return ok;
}
