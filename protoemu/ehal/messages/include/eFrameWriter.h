// The one writer of the messages the library sends a daemon: a frame whose
// headers (ov_wire_frame.h) are written when it is made, or a part of a
// payload built once and copied into several frames (a trigger's head).
// Fields go to their offsets of the message family's ov_wire_*.h, counted
// from the first payload byte (or from the first byte of a block taken
// with Sub), big-endian (BE) or in the processor's own order (NE) as the
// family says.
//
// Writes are bounded by the message's own length: one that does not lie
// wholly inside its bytes (or its block's) touches nothing and fails the
// writer, for good, blocks and message alike. A builder writes every field,
// then asks Ok() once before the bytes go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "eWireBytes.h"
#include "ov_frame.h"

namespace EmProto_eHal {

// Bounded positional writes into bytes a message owns, with the failure
// flag of that message.
class EFieldWriter {
public:
    EFieldWriter(uint8_t* data, std::size_t size, bool* failed) : m_data(data), m_size(data ? size : 0), m_failed(failed)
    {
    }

    void BE16(std::size_t at, uint16_t value)
    {
        if (uint8_t* p = At(at, 2)) EmProto_Wire::Store16(p, value);
    }
    void BE32(std::size_t at, uint32_t value)
    {
        if (uint8_t* p = At(at, 4)) EmProto_Wire::Store32(p, value);
    }
    void BE64(std::size_t at, uint64_t value)
    {
        if (uint8_t* p = At(at, 8)) EmProto_Wire::Store64(p, value);
    }
    // Little-endian whatever the processor (families whose daemon reads
    // its port processor's order and names it so); 64 bits: the low word
    // first.
    void LE16(std::size_t at, uint16_t value) { LittleEndian(at, value, 2); }
    void LE32(std::size_t at, uint32_t value) { LittleEndian(at, value, 4); }
    void LE64(std::size_t at, uint64_t value) { LittleEndian(at, value, 8); }
    template <typename T>
    void NE(std::size_t at, T value)
    {
        Put(at, &value, sizeof value);
    }
    void Byte(std::size_t at, uint8_t value)
    {
        if (uint8_t* p = At(at, 1)) *p = value;
    }
    void Put(std::size_t at, const void* bytes, std::size_t n)
    {
        uint8_t* p = At(at, n);
        if (p != nullptr && n != 0) std::memcpy(p, bytes, n);
    }
    // A NUL-padded text field of `field` bytes: the text cut to fit, not
    // terminated when it fills the field. Without a text the field stays.
    void Text(std::size_t at, const std::string& text, std::size_t field)
    {
        if (At(at, field) != nullptr) Put(at, text.data(), text.size() < field ? text.size() : field);
    }
    void Text(std::size_t at, const std::string* text, std::size_t field)
    {
        if (text != nullptr) Text(at, *text, field);
    }
    // The n bytes at `at` in place, for an encoder that fills a fixed part
    // itself; null, and the writer failed, when they are not all there.
    uint8_t* At(std::size_t at, std::size_t n)
    {
        if (*m_failed || at > m_size || n > m_size - at) {
            *m_failed = true;
            return nullptr;
        }
        return m_data + at;
    }
    // The n-byte block at `at` (a parameter block, one entry of a list),
    // its offsets from its own first byte; an empty block, and the writer
    // failed, when it is not all there.
    EFieldWriter Sub(std::size_t at, std::size_t n)
    {
        uint8_t* p = At(at, n);
        return EFieldWriter(p, p != nullptr ? n : 0, m_failed);
    }

    bool Ok() const { return !*m_failed; }
    std::size_t Size() const { return m_size; }

protected:
    void Seat(uint8_t* data, std::size_t size, bool* failed)
    {
        m_data = data;
        m_size = data ? size : 0;
        m_failed = failed;
    }

private:
    void LittleEndian(std::size_t at, uint64_t value, std::size_t n)
    {
        if (uint8_t* p = At(at, n)) {
            for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

    uint8_t* m_data;
    std::size_t m_size;
    bool* m_failed;  // the owning message's
};

// A message and its bytes; its fields are written through the EFieldWriter
// it is, over the payload.
class EFrameWriter : public EFieldWriter {
public:
    using Bytes = std::vector<uint8_t>;

    // A frame of `total` bytes, headers included; a failed, empty one when
    // `total` cannot hold both headers or passes the longest frame. The
    // frame header's length counts what follows it; the message header
    // states `stated` payload bytes, which a family may keep below what
    // follows.
    static EFrameWriter Message(uint8_t kind, uint8_t port, uint16_t sequence, uint8_t code, uint8_t subCode,
                                uint8_t option, std::size_t total, uint16_t stated)
    {
        if (total < OV_FRAME_HEAD_LEN || total > OV_FRAME_MAX) {
            EFrameWriter none(0, 0);
            none.m_failed = true;
            return none;
        }
        EFrameWriter w(OV_MSG_OFF_PAYLOAD, total);
        const ov_frame_hdr frame{kind, port, static_cast<uint16_t>(total - OV_FRAME_HDR_LEN)};
        const ov_msg_hdr message{sequence, code, subCode, 0, option, stated};
        ov_frame_head_write(w.m_bytes.data(), &frame, &message);
        return w;
    }

    // `length` bytes of a payload, without headers.
    explicit EFrameWriter(std::size_t length) : EFrameWriter(0, length) {}
    // The same in `storage`'s memory, cleared; Take() hands the memory back,
    // so a sender that builds message after message through one buffer
    // allocates only when a message outgrows the largest before it.
    EFrameWriter(std::size_t length, Bytes&& storage)
        : EFieldWriter(nullptr, 0, &m_failed), m_bytes(std::move(storage)), m_head(0)
    {
        m_bytes.assign(length, 0);
        Reseat();
    }

    EFrameWriter(const EFrameWriter&) = delete;
    EFrameWriter& operator=(const EFrameWriter&) = delete;
    EFrameWriter(EFrameWriter&& other) noexcept
        : EFieldWriter(nullptr, 0, &m_failed), m_bytes(std::move(other.m_bytes)), m_head(other.m_head),
          m_failed(other.m_failed)
    {
        Reseat();
        other.Reseat();
    }
    EFrameWriter& operator=(EFrameWriter&& other) noexcept
    {
        m_bytes = std::move(other.m_bytes);
        m_head = other.m_head;
        m_failed = other.m_failed;
        Reseat();
        other.Reseat();
        return *this;
    }

    // The whole message: the frame with its headers, or the part.
    const Bytes& Contents() const { return m_bytes; }
    Bytes Take()
    {
        Bytes out = std::move(m_bytes);
        m_bytes.clear();
        Reseat();
        return out;
    }

    // Maps an attribute value through {value -> wire byte}; false when it
    // has none.
    static bool Map(uint8_t value, std::initializer_list<std::pair<uint8_t, uint8_t>> table, uint8_t& out)
    {
        for (const auto& [from, to] : table) {
            if (value == from) {
                out = to;
                return true;
            }
        }
        return false;
    }

private:
    EFrameWriter(std::size_t head, std::size_t total)
        : EFieldWriter(nullptr, 0, &m_failed), m_bytes(total < head ? head : total, 0), m_head(head)
    {
        Reseat();
    }
    void Reseat()
    {
        const bool whole = m_bytes.size() >= m_head;
        Seat(whole ? m_bytes.data() + m_head : nullptr, whole ? m_bytes.size() - m_head : 0, &m_failed);
    }

    Bytes m_bytes;
    std::size_t m_head = 0;  // header bytes before the payload
    bool m_failed = false;
};

}  // namespace EmProto_eHal
