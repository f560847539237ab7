// EPacketDumpNode: the tree in which a packet decoder describes what it
// decoded. Each node is one line of text with the byte position and length
// of the field it describes; its children describe the sub-fields, in the
// order the decoder met them. A node owns its subtree and copies are deep,
// so a decoder can build a structure's subtree on a local root and attach a
// copy of it to the parent afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EPacketDumpNode {
public:
    EPacketDumpNode() = default;
    EPacketDumpNode(const EPacketDumpNode& other);
    EPacketDumpNode& operator=(const EPacketDumpNode& other);
    ~EPacketDumpNode();

    void SetText(const std::string& text) { m_text = text; }
    // A null text leaves the text as it is.
    void SetText(const char* text);
    std::string GetText() const { return m_text; }

    void SetPosition(uint32_t position) { m_position = position; }
    uint32_t GetPosition() const { return m_position; }
    void SetLength(uint32_t length) { m_length = length; }
    uint32_t GetLength() const { return m_length; }

    // Appends a leaf; a null text gives a leaf with empty text.
    void AddChild(const char* text, uint32_t position, uint32_t length);
    void AddChild(const std::string& text, uint32_t position, uint32_t length);
    // Appends a deep copy of the node and its subtree; the caller keeps its node.
    void AddChild(const EPacketDumpNode& node);

    unsigned GetChildCount() const { return static_cast<unsigned>(m_children.size()); }
    // Null when index is not below the count.
    EPacketDumpNode* GetChild(unsigned index);
    const EPacketDumpNode* GetChild(unsigned index) const;

    void ClearChildren();
    void Assign(const EPacketDumpNode& other);

private:
    std::string m_text;
    uint32_t m_position = 0;  // offset of the field in the packet buffer
    uint32_t m_length = 0;    // bytes the field covers
    std::vector<std::unique_ptr<EPacketDumpNode>> m_children;  // in insertion order
};
