/*
 * Shows the send window and the message preview, then passes each one's named controls to
 * shownWindowFaults. A test fails when the returned list is not empty, and describeFaults turns
 * the list into the failure message. The send window is prepared with prepareOpening before it is
 * shown; the preview gets only a subject, a body and a work folder.
 */
#include "SendWindowFixture.h"

#include "main/send/ui/frmAnteprima.h"
#include "tests/support/ShownWindow.h"

namespace {

// The send window and the message preview show their controls inside
// themselves.
class SendWindowsOnScreenTest : public SendWindowFixture
{
};

TEST_F(SendWindowsOnScreenTest, SendWindowShowsItsControlsInsideItself)
{
    // The fixture's empty databases are enough: the window opens with no account, recipient or
    // message.
    frmInvia w(c);
    w.prepareOpening();
    w.show();
    const QStringList faults = testsupport::shownWindowFaults(
        &w,
        {QStringLiteral("rctUP"), QStringLiteral("lblFile"), QStringLiteral("txtFile"), QStringLiteral("lblMittente"),
         QStringLiteral("cmbAccount"), QStringLiteral("lblPausa"), QStringLiteral("cmbPausa"),
         QStringLiteral("chkContatore"), QStringLiteral("cmbTurbo"), QStringLiteral("cmdInvia")});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

TEST_F(SendWindowsOnScreenTest, PreviewShowsItsBandAndPageInsideItself)
{
    // Subject and body are set directly rather than read from a message file, and the scratch
    // folder serves as the work folder.
    frmAnteprima w;
    w.Oggetto = QStringLiteral("Offerta");
    w.Messaggio = QStringLiteral("<p>Corpo</p>");
    w.workFolder = dir;
    w.show();
    const QStringList faults =
        testsupport::shownWindowFaults(&w, {QStringLiteral("rctUP"), QStringLiteral("lblOggetto"),
                                            QStringLiteral("lbl(1)"), QStringLiteral("WEBprev")});
    EXPECT_TRUE(faults.isEmpty()) << testsupport::describeFaults(faults).toStdString();
}

} // namespace
