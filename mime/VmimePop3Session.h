/*
 * Declares the VMime POP3 session; open sets the transcript and stop flag that the other members
 * rely on.
 */
#pragma once

#include "mailaccounts/Pop3Session.h"

#include <vmime/vmime.hpp>

// A POP3 session over VMime.
class VmimePop3Session : public Pop3Session
{
public:
    ~VmimePop3Session() override;
    void open(const MailServer& server, MailTranscript& transcript, const std::atomic_bool& stop) override;
    int count() override;
    QList<Pop3Item> items() override;
    QByteArray fetch(int number) override;
    void remove(int number) override;
    void quit() override;
    void drop() override;

private:
    template <class F>
    auto guarded(F&& f) -> decltype(f());
    vmime::shared_ptr<vmime::net::store> m_store;
    vmime::shared_ptr<vmime::net::folder> m_folder;
    // Message handles from the last listing, indexed by message number minus one.
    std::vector<vmime::shared_ptr<vmime::net::message>> m_messages;
    // Borrowed from open's caller, who must keep them alive for the session's calls.
    MailTranscript* m_transcript = nullptr;
    const std::atomic_bool* m_stop = nullptr;
};
