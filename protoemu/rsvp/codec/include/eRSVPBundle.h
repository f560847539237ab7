// The Bundle message (type 12; RFC 2961 section 3): a common header, then
// whole RSVP messages, each with its own header and checksum. Sending
// copies already encoded messages behind a Bundle header; receiving walks
// the sub-messages through the message decoder.
#pragma once

#include <memory>
#include <vector>

#include "eBlob.h"
#include "eRSVPMessage.h"

namespace ERSVP {

class Bundle : public Message {
public:
    using SubMessages = std::vector<std::unique_ptr<Message>>;
    // The encoded messages to bundle, in sending order.
    using Packets = std::vector<EmProto_EBlob>;

    Bundle() : Message(kTypeBundle) {}
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    // The sub-messages from `pos`, the first byte behind the Bundle header,
    // up to the end of the Bundle (its body length; the end of the bytes
    // for a fresh Bundle); the bytes walked, 0 when the body is not all
    // there. A sub-message running past the Bundle ends the walk.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos, EmProto_EStringList* trace) override;
    // "RSVP Bundle Message: ", then per sub-message its name and its text,
    // each followed by a line feed.
    std::string ToString() override;
    uint8_t GetSessionType() override { return 0; }
    // The Bundle header (refresh-reduction capable, RFC 2961 section 3.2)
    // and the packets behind it; the checksum unless `withoutChecksum`. 0,
    // nothing written, when the whole would not fit the 16-bit length.
    virtual uint32_t EncodeBundle(EmProto_EBlob& blob, uint32_t pos, bool withoutChecksum);

    void SetPackets(Packets packets) { m_packets = std::move(packets); }
    const Packets& GetPackets() const { return m_packets; }
    void ClearPackets() { m_packets.clear(); }
    void SetSubMessages(SubMessages messages) { m_subMessages = std::move(messages); }
    const SubMessages& GetSubMessages() const { return m_subMessages; }
    void ClearSubMessages() { m_subMessages.clear(); }
    // Makes the blob hold at least `length` + 8 bytes, its contents kept.
    static void ReserveHeader(EmProto_EBlob& blob, uint32_t length);

private:
    SubMessages m_subMessages;
    Packets m_packets;
};

}  // namespace ERSVP
