// Answers of outside servers: the tracking server's read count and read
// details (up to the first line break, then the rest), the update server's
// version and SMTP replies to a recipient. The SMS gateway's answers have a
// harness of their own (fuzz_sms_gateway).
#include "fuzz/FuzzSupport.h"

#include "main/frame/UpdateCheck.h"
#include "main/send/HistorySchema.h"
#include "main/send/ReadTracking.h"
#include "platform/Database.h"
#include "platform/SmtpCodes.h"
#include "tests/fixtures/FakeHttpClient.h"

namespace {
QString history;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::init();
    history = fuzzsupport::freshFolder(QStringLiteral("History"));
    {
        QSqlDatabase d = platform::Database::open(history + QStringLiteral("1.mdb"), QStringLiteral("fuzz-detail"));
        HistorySchema::createDetail(d);
        for (int i = 0; i < 3; ++i)
            platform::Database::exec(d, QStringLiteral("INSERT INTO CN03_DETAIL (CN03_IDINVIO) VALUES (1)"));
    }
    platform::Database::close(QStringLiteral("fuzz-detail"));
    return 0;
}

namespace {

void test(const QByteArray& input)
{
    const QByteArray& bytes = input;
    const qsizetype cut = bytes.indexOf('\n');
    testsupport::FakeHttpClient http;
    http.queue(testsupport::FakeHttpClient::answer(200, cut < 0 ? bytes : bytes.left(cut)));
    http.queue(testsupport::FakeHttpClient::answer(200, cut < 0 ? QByteArray() : bytes.mid(cut + 1)));
    ReadTracking tracking(http, QStringLiteral("http://127.0.0.1:9"), history);
    QString error;
    (void)tracking.GetMessaggiLetti400(QStringLiteral("key"), QStringLiteral("s@x.it"), 1, &error);

    const QString text = QString::fromUtf8(bytes);
    (void)UpdateCheck::publishedVersion(text);
    (void)SmtpCodes::isUnknownMailboxReply(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::run(data, size, test);
    return 0;
}
