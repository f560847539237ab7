// The statistics nodes the port's protocols published to the host's
// statistics engine, as the host stand-in keeps them: it lays out each
// node's value area (StatApi_CreateNode) and files the node here, so that a
// command can show what a node holds now, as a host's statistics view does,
// until the library takes the node back (StatApi_RemoveNode).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eStatNode.h"

namespace EmProto_SimHost {

// One statistic of a node as read now: a counter's value, or a text.
struct StatValue {
    std::string name;
    bool text = false;
    int64_t counter = 0;
    std::string value;  // the text of a text statistic
};

struct StatNodeView {
    std::string path;
    std::vector<StatValue> values;
};

// The statistics engine's StatApi_CreateNode: lays out the node's value
// area from its table (the engine's own 16 bytes, the first word its busy
// flag, then each statistic's slot; an area lives until its node is
// removed, as the library expects), stores its address in the record and
// files the node with a copy of its descriptors. A node filed again under
// the same path takes the place of the earlier one, whose area stays. -1
// for a record or table that is not there.
int CreateStatNode(EStatNode::NodeRecord* record, const EStatNode::Descriptor* table);
// The statistics engine's StatApi_RemoveNode: the node of this record is
// no longer filed, and neither the record nor the area is read again (a
// reading that took the node before keeps its area until it is done). -1
// for a record whose node is not filed.
int RemoveStatNode(const EStatNode::NodeRecord* record);
// The nodes whose path starts with `prefix`, read now, in the order they
// were filed.
std::vector<StatNodeView> StatNodesUnder(const std::string& prefix);
// The value of the statistic `name` of a node; null when it has none.
const StatValue* FindStat(const StatNodeView& node, const std::string& name);

}  // namespace EmProto_SimHost
