#include "ePacketDumpNode.h"

EPacketDumpNode::EPacketDumpNode(const EPacketDumpNode& other)
    : m_text(other.m_text), m_position(other.m_position), m_length(other.m_length)
{
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children) {
        m_children.push_back(std::make_unique<EPacketDumpNode>(*child));
    }
}

EPacketDumpNode& EPacketDumpNode::operator=(const EPacketDumpNode& other)
{
    Assign(other);
    return *this;
}

EPacketDumpNode::~EPacketDumpNode() = default;

void EPacketDumpNode::SetText(const char* text)
{
    if (text != nullptr) {
        m_text = text;
    }
}

void EPacketDumpNode::AddChild(const char* text, uint32_t position, uint32_t length)
{
    AddChild(std::string(text != nullptr ? text : ""), position, length);
}

void EPacketDumpNode::AddChild(const std::string& text, uint32_t position, uint32_t length)
{
    auto child = std::make_unique<EPacketDumpNode>();
    child->m_text = text;
    child->m_position = position;
    child->m_length = length;
    m_children.push_back(std::move(child));
}

void EPacketDumpNode::AddChild(const EPacketDumpNode& node)
{
    // Copy first: the node may be this one or lie inside this subtree.
    auto copy = std::make_unique<EPacketDumpNode>(node);
    m_children.push_back(std::move(copy));
}

EPacketDumpNode* EPacketDumpNode::GetChild(unsigned index)
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

const EPacketDumpNode* EPacketDumpNode::GetChild(unsigned index) const
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

void EPacketDumpNode::ClearChildren()
{
    m_children.clear();
}

void EPacketDumpNode::Assign(const EPacketDumpNode& other)
{
    if (this == &other) {
        return;
    }
    // Copy the children before dropping ours: other may be one of our descendants.
    EPacketDumpNode copy(other);
    m_text = std::move(copy.m_text);
    m_position = copy.m_position;
    m_length = copy.m_length;
    m_children = std::move(copy.m_children);
}
