/*
 * Builds the block-list import window by giving AddressFileWindow the Block mode, its object name
 * and its captions; the base class does all the work.
 */
#include "main/export/ui/frmBlockFromTxt.h"

frmBlockFromTxt::frmBlockFromTxt(QWidget* parent)
    : AddressFileWindow(AddressFileJob::Mode::Block, QStringLiteral("frmBlockFromTxt"),
                        QStringLiteral(" Importa Block List da file di testo"),
                        QStringLiteral("File di testo contenente i destinatari bloccati:"),
                        QStringLiteral("Importa destinatari"), QStringLiteral("Import Block List from Text File"),
                        parent)
{
}
