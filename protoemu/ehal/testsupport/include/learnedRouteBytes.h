// Builds learned-route bytes the way the BGP daemon packs them, for tests.
#pragma once

#include <arpa/inet.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"

class RouteBytes {
public:
    RouteBytes& u8(unsigned v)
    {
        m_bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    RouteBytes& u16(unsigned v) { return u8(v >> 8).u8(v & 0xFF); }
    RouteBytes& u24(uint32_t v) { return u8(v >> 16).u8((v >> 8) & 0xFF).u8(v & 0xFF); }
    RouteBytes& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    RouteBytes& zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    RouteBytes& raw(std::vector<unsigned char> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    RouteBytes& ip4(const char* text)
    {
        unsigned char b[4];
        inet_pton(AF_INET, text, b);
        return raw({b[0], b[1], b[2], b[3]});
    }
    RouteBytes& ip6(const char* text)
    {
        unsigned char b[16];
        inet_pton(AF_INET6, text, b);
        return raw(std::vector<unsigned char>(b, b + 16));
    }
    // A 16-byte address field holding an IPv4 address in its first 4 bytes.
    RouteBytes& ip4Field(const char* text) { return ip4(text).zeros(12); }
    // Route distinguisher of type 0 (2-byte AS, 4-byte number).
    RouteBytes& rd0(unsigned as, uint32_t number) { return u16(0).u16(as).u32(number); }
    RouteBytes& rd1(const char* address, unsigned number) { return u16(1).ip4(address).u16(number); }
    // The 3-byte label field: label in the top 20 bits, bottom of stack set.
    RouteBytes& label(uint32_t label) { return u24((label << 4) | 1); }

    size_t size() const { return m_bytes.size(); }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    EmProto_EBlob blob() const { return EmProto_EBlob(m_bytes.data(), static_cast<unsigned>(m_bytes.size())); }

private:
    std::vector<unsigned char> m_bytes;
};
