/*
 * Collects a picture file, a maximum width and a section height, then runs ImageSlicer::convert on
 * a worker thread into a folder from FolderMaker. It hands the resulting page to PageLoader. The
 * two number fields snap back to "400" and "100" when their leading number falls to the slicer's
 * minimum or below, and their arrow buttons step them by 50. cmdImportImg_Click checks the file,
 * then the width, then the section height, then the folder. Each failure shows a message and
 * returns false before any conversion. The dialog is accepted only when the loader reports that
 * the page was loaded.
 */
#include "editor/ui/frmImpDaImg.h"

#include "common/MessageCodes.h"
#include "common/ui/bMessage.h"
#include "editor/bVAR.h"
#include "editor/ui/EditorTextsUi.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a stacked pair of auto-repeating arrow buttons named after the box with an "Up" or "Down"
// suffix; up calls step(+50) and down calls step(-50).
QWidget* upDown(const char* name, QWidget* parent, const std::function<void(int)>& step)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (int sign : {1, -1}) {
        auto* b = new QToolButton(box);
        b->setObjectName(QString::fromLatin1(name) + (sign > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        b->setArrowType(sign > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(18, 12);
        b->setAutoRepeat(true);
        QObject::connect(b, &QToolButton::clicked, box, [step, sign] { step(sign * 50); });
        l->addWidget(b);
    }
    return box;
}

} // namespace

frmImpDaImg::frmImpDaImg(FolderMaker folders, PageLoader loader, QWidget* parent)
    : QDialog(parent), m_folders(std::move(folders)), m_loader(std::move(loader))
{
    setObjectName(QStringLiteral("frmImpDaImg"));
    setWindowTitle(QStringLiteral("Transform image in HTML format"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Default chooser limited to png, gif, jpg and jpeg; it returns "" on cancel, which
    // cmdFile_Click ignores.
    m_chooser = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Apri file immagine"), QString(),
                                            QStringLiteral("File immagine (*.png *.gif *.jpg *.jpeg)"));
    };

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(6);
    lblFile = new QLabel(QStringLiteral("Seleziona il file immagine"), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setMinimumWidth(330);
    cmdFile = new QPushButton(QStringLiteral("..."), this);
    cmdFile->setObjectName(QStringLiteral("cmdFile"));
    cmdFile->setFixedWidth(32);
    cmdFile->setAutoDefault(false);
    lblMaxWidth = new QLabel(QStringLiteral("Laghezza massima (px)"), this);
    lblMaxWidth->setObjectName(QStringLiteral("lblMaxWidth"));
    txtMaxWidth = new QLineEdit(QStringLiteral("650"), this);
    txtMaxWidth->setObjectName(QStringLiteral("txtMaxWidth"));
    txtMaxWidth->setFixedWidth(80);
    UpDw1 = upDown("UpDw1", this, [this](int d) { stepWidth(d); });
    lblAltezzaSez = new QLabel(QStringLiteral("Altezza sezioni (px)"), this);
    lblAltezzaSez->setObjectName(QStringLiteral("lblAltezzaSez"));
    txtAltSez = new QLineEdit(QStringLiteral("100"), this);
    txtAltSez->setObjectName(QStringLiteral("txtAltSez"));
    txtAltSez->setFixedWidth(80);
    UpDw2 = upDown("UpDw2", this, [this](int d) { stepSection(d); });
    cmdImportImg = new QPushButton(QStringLiteral("trasforma immagine"), this);
    cmdImportImg->setObjectName(QStringLiteral("cmdImportImg"));
    cmdImportImg->setMinimumWidth(150);
    cmdImportImg->setAutoDefault(false);

    grid->addWidget(lblFile, 0, 0, 1, 4);
    grid->addWidget(txtFile, 1, 0, 1, 3);
    grid->addWidget(cmdFile, 1, 3);
    grid->addWidget(lblMaxWidth, 2, 0);
    grid->addWidget(lblAltezzaSez, 2, 1, 1, 3);
    // Puts an edit and its arrows in one row with a trailing stretch, so both stay at the left of
    // their grid cell.
    auto field = [this](QLineEdit* edit, QWidget* arrows) {
        auto* box = new QWidget(this);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(1);
        l->addWidget(edit);
        l->addWidget(arrows);
        l->addStretch(1);
        return box;
    };
    grid->addWidget(field(txtMaxWidth, UpDw1), 3, 0);
    grid->addWidget(field(txtAltSez, UpDw2), 3, 1, 1, 3);
    grid->addWidget(cmdImportImg, 4, 0, 1, 4, Qt::AlignRight);
    grid->setRowMinimumHeight(4, 40);

    connect(cmdFile, &QPushButton::clicked, this, &frmImpDaImg::cmdFile_Click);
    connect(cmdImportImg, &QPushButton::clicked, this, &frmImpDaImg::cmdImportImg_Click);
    connect(txtMaxWidth, &QLineEdit::textChanged, this, &frmImpDaImg::txtMaxWidth_Change);
    connect(txtAltSez, &QLineEdit::textChanged, this, &frmImpDaImg::txtAltSez_Change);
    // The fixed size is taken after EditorTextsUi::apply, so it reflects whatever captions that
    // call sets.
    EditorTextsUi::apply(this);
    adjustSize();
    setFixedSize(sizeHint());
}

void frmImpDaImg::txtMaxWidth_Change()
{
    // The comparison with "400" keeps the reset from acting again on its own result. Any text
    // whose leading number is at or below MinWidth becomes "400".
    if (ImageSlicer::leadingNumber(txtMaxWidth->text()) <= ImageSlicer::MinWidth &&
        txtMaxWidth->text() != QLatin1String("400"))
        txtMaxWidth->setText(QStringLiteral("400"));
}

void frmImpDaImg::txtAltSez_Change()
{
    // Same snap-back for the section height, with "100" as the reset value.
    if (ImageSlicer::leadingNumber(txtAltSez->text()) <= ImageSlicer::MinSection &&
        txtAltSez->text() != QLatin1String("100"))
        txtAltSez->setText(QStringLiteral("100"));
}

void frmImpDaImg::stepWidth(int delta)
{
    // Adds the step to the leading number; format 'g' with 15 digits prints whole numbers plainly,
    // so "650" plus 50 becomes "700". A step down that lands at or below the minimum is then
    // snapped back by txtMaxWidth_Change.
    txtMaxWidth->setText(QString::number(ImageSlicer::leadingNumber(txtMaxWidth->text()) + delta, 'g', 15));
}

void frmImpDaImg::stepSection(int delta)
{
    txtAltSez->setText(QString::number(ImageSlicer::leadingNumber(txtAltSez->text()) + delta, 'g', 15));
}

void frmImpDaImg::cmdFile_Click()
{
    // A cancelled or missing chooser leaves the field unchanged; the path is shown with native
    // separators and converted back in cmdImportImg_Click.
    const QString chosen = m_chooser ? m_chooser(this) : QString();
    if (!chosen.isEmpty())
        txtFile->setText(QDir::toNativeSeparators(chosen));
}

void frmImpDaImg::message(const QString& instruction, const QString& text)
{
    bMessage::ShowMessage(QStringLiteral("Transform Image in HTML format"), instruction, text,
                          QStringLiteral("Postmire"), MessageCodes::IconInformation, MessageCodes::IconProgram, this);
}

bool frmImpDaImg::cmdImportImg_Click()
{
    const QString file = QDir::fromNativeSeparators(txtFile->text().trimmed());
    // The check runs on the trimmed path with forward slashes; a folder or a missing file both get
    // the same message.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        message(QStringLiteral("File Image"), QStringLiteral("Change file please."));
        return false;
    }
    // The width is the whole-pixel value of the leading number and must be from 1 to MaxWidth.
    const int W = ImageSlicer::wholePixels(ImageSlicer::leadingNumber(txtMaxWidth->text()));
    if (W <= 0 || W > ImageSlicer::MaxWidth) {
        message(QStringLiteral("Max Width"), QStringLiteral("Value error, change value Max Width."));
        return false;
    }
    const int S = ImageSlicer::wholePixels(ImageSlicer::leadingNumber(txtAltSez->text()));
    if (S <= 0) {
        message(QStringLiteral("Height Section"), QStringLiteral("Value error, change value Height Section."));
        return false;
    }
    // The folder is asked for only after every field check has passed, so bad input never leads to
    // a folder being made.
    const QString folder = m_folders ? m_folders() : QString();
    if (folder.isEmpty()) {
        message(QStringLiteral("File Image"), bVAR::imgErroreScrittura);
        return false;
    }

    // Large pictures take a while: the work runs aside while the window paints.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImageSlicer::Result result;
    // The lambda writes result by reference. The loop below runs until the thread emits finished,
    // and it excludes user input, so the dialog repaints but cannot be clicked during the
    // conversion.
    QThread* worker = QThread::create([&] { result = ImageSlicer::convert(file, W, S, folder); });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // If the worker is already done, the loop is skipped. wait() then makes sure the thread has
    // fully ended before it is deleted and before result is read.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    QApplication::restoreOverrideCursor();
    // Kept on failure too, so lastResult shows the outcome of the last attempt.
    m_last = result;

    if (!result.ok()) {
        QString text;
        // Each known failure gets its own text; any other failure is reported as unreadable. The
        // slicer's own error follows on a new line.
        switch (result.failure) {
        case ImageSlicer::Failure::Unsupported:
            text = bVAR::imgNonSupportata;
            break;
        case ImageSlicer::Failure::TooLarge:
            text = bVAR::imgTroppoGrande;
            break;
        case ImageSlicer::Failure::WriteFailed:
            text = bVAR::imgErroreScrittura;
            break;
        default:
            text = bVAR::imgNonLeggibile;
            break;
        }
        message(QStringLiteral("File Image"), text + QStringLiteral("\r\n") + result.error);
        return false;
    }
    // When the loader is missing or refuses the page, the dialog stays open and no message is
    // shown.
    if (!m_loader || !m_loader(result.page))
        return false;
    accept();
    return true;
}
