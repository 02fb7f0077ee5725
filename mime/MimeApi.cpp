/*
 * Builds a table of factories and functions on the first call and hands out that same table
 * afterwards. The table supplies the VMime-backed SMTP sender, SMTP probe, POP3 session and
 * message readers; each factory call allocates a new object with new.
 */
#include "mime/MimeApi.h"

#include "mime/EmlReader.h"
#include "mime/InboundMimeReader.h"
#include "mime/SmtpVmimeSender.h"
#include "mime/VmimePop3Session.h"
#include "mime/VmimeSmtpProbe.h"

namespace mime {

const platform::MimeModuleApi* api()
{
    static const platform::MimeModuleApi table = [] {
        platform::MimeModuleApi t;
        t.newSmtpSender = []() -> ISmtpSender* { return new SmtpVmimeSender; };
        t.newSmtpProbe = []() -> SmtpProbe* { return new VmimeSmtpProbe; };
        t.newPop3Session = []() -> Pop3Session* { return new VmimePop3Session; };
        t.readInbound = &InboundMimeReader::read;
        t.decodeHeader = &InboundMimeReader::decodeHeader;
        t.readEml = &EmlReader::read;
        return t;
    }();
    return &table;
}

} // namespace mime
