/*
 * Builds a bare main window whose only content is a centred label. Form_Load then loads the
 * interface language, the field names and the saved settings, in that order. Every close event
 * calls ChiudiProgramma with save set, which writes the settings back before ending the log and
 * closing the connections.
 */
#include "main/frame/ui/frmShell.h"

#include "common/bError.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/Startup.h"
#include "main/frame/ui/bImpostazioni.h"
#include "main/language/FieldNames.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/language/ui/bLANGMain.h"

#include <QCloseEvent>
#include <QLabel>

frmShell::frmShell(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Startup::APP_NAME());
    resize(720, 502);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblList"));
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    WindowTextsUi::apply(this);
}

void frmShell::Form_Load()
{
    bError::Log_WriteFree(QStringLiteral("Carico il linguaggio... "));
    bLANG::CaricaLingua();
    bError::Log_WriteFree(QStringLiteral("CaricaNomiCampi... "));
    // The settings folder and the file name are joined as they stand, with no separator added
    // between them.
    FieldNames::CaricaNomiCampi(PostmireContext::instance().PATH_FILEIMP + QLatin1String(FieldNames::FileName));
    bError::Log_WriteFree(QStringLiteral("LeggiIMP Me... "));
    bImpostazioni::LeggiIMP(this);
    // The central label shows the database path. If the central widget is not a QLabel, the cast
    // gives null and this step is skipped.
    if (auto* label = qobject_cast<QLabel*>(centralWidget()))
        label->setText(PostmireContext::instance().PATH_DATABASE);
    bError::Log_WriteFree(QStringLiteral("### FORM MAIN CARICATO - Applicazione Ready... ### "));
}

void frmShell::ChiudiProgramma(bool save)
{
    // With save false only the settings are left unwritten; the log and connections are closed
    // either way.
    if (save)
        bImpostazioni::ScriviIMP(this);
    bError::Log_End();
    Startup::closeConnections();
}

void frmShell::closeEvent(QCloseEvent* event)
{
    ChiudiProgramma(true);
    event->accept();
}
