/*
 * Builds the deletion window by giving AddressFileWindow the Delete mode, its object name and its
 * captions; the base class does the work.
 */
#include "main/export/ui/frmDelFromTxt.h"

frmDelFromTxt::frmDelFromTxt(QWidget* parent)
    : AddressFileWindow(AddressFileJob::Mode::Delete, QStringLiteral("frmDelFromTxt"),
                        QStringLiteral(" Elimina destinatari da file di testo"),
                        QStringLiteral("File di testo contenente i destinatari:"),
                        QStringLiteral("Cancella destinatari"), QStringLiteral("Open Text File"), parent)
{
}
