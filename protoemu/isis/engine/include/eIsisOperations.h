// EIsisOperations: what the test application asks of a running router
// through the event service, in one level's database: the overload bit of
// LSP 0 (ISO 10589 7.3.4), a graceful restart on the fly (RFC 5306), and
// the stop and resumption of its hellos. Each operation answers success
// itself; the dispatcher answers the rest. It is a part the database is
// made of; the own fragments, the engines and the restart timers are the
// database's.
//
// Threads: the dispatcher thread of the database only; no lock of its own
// (the restart timers take theirs).
#pragma once

class EISISLinkStateDB;

class EIsisOperations {
public:
    explicit EIsisOperations(EISISLinkStateDB& database) : db(database) {}
    EIsisOperations(const EIsisOperations&) = delete;
    EIsisOperations& operator=(const EIsisOperations&) = delete;

    // Results as in the database's Result: kSuccess (replied here), or the
    // reason.
    int SetOverloadBit(bool on);
    int RestartOnTheFly();
    int StopHello();
    int ResumeHello();

private:
    // StopHello and ResumeHello: every engine's hellos stopped or resumed
    // (the resumed ones send one at once).
    int ChangeHellos(bool stop);
    // The success reply of an operation on request.
    void ReplyRequestDone();

    EISISLinkStateDB& db;
};
