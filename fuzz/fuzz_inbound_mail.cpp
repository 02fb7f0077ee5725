// A message read from a subscription or returned-mail mailbox: the limits
// checked before parsing, the parse, the returned-mail classifier with the
// stored default rules, and both mailbox policies' decisions.
#include "fuzz/FuzzSupport.h"

#include "mailaccounts/BounceClassifier.h"
#include "mailaccounts/BouncePolicy.h"
#include "mailaccounts/BounceRuleStore.h"
#include "mailaccounts/EmailCheck.h"
#include "mailaccounts/InboundMessage.h"
#include "mailaccounts/SubRemPolicy.h"
#include "mime/MimeApi.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    // The parser is built into the harness, sanitizers and all.
    platform::useLinkedMimeModule(mime::api());
    return 0;
}

namespace {

void test(const QByteArray& input)
{
    const QByteArray& raw = input;
    // A mailbox run leaves such mail unread; parsing it still gives its headers.
    (void)InboundMessage::refusal(raw);
    const InboundMessage m = InboundMessage::parse(raw);
    (void)EmailCheck::isValid(m.fromAddress());
    for (const DsnRecipient& r : m.dsnRecipients())
        (void)EmailCheck::isValid(r.address);

    static const QList<BounceRule> rules = BounceRuleStore::defaults();
    const BounceClassifier classifier(rules, QStringLiteral("bounces@example.com"));
    (void)classifier.classify(m);
    (void)BounceClassifier::isAutoReply(m);

    BouncePolicy bounces(BouncePolicy::Settings{0, 0, false, QStringLiteral("bounces@example.com")}, rules);
    (void)bounces.decide(raw);
    SubRemPolicy requests(SubRemPolicy::Settings{true, -3, 0, 0, false});
    (void)requests.decide(raw);

    (void)InboundMessage::htmlText(QString::fromUtf8(raw));
    (void)InboundMessage::parseFieldBlocks(QString::fromUtf8(raw));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, test);
    return 0;
}
