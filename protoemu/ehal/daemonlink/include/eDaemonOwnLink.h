// EmProto_DaemonKit::EDaemonOwnLink: the one link of all ports of a
// protocol whose link class keeps its own map of ports, for a kit handler
// that joins it in place of the shared link: the kit's link membership
// (eDaemonLinkMembership.h, where its locks are told) with the link class
// made plainly, a hook for the new link and one for a leave that left it
// to other ports.
#pragma once

#include "eDaemonLinkMembership.h"

namespace EmProto_DaemonKit {

template <class Link, class Handler>
class EDaemonOwnLink : public ELinkMembership<Link, Handler> {
    using Members = ELinkMembership<Link, Handler>;

public:
    EDaemonOwnLink(typename Members::Made made, typename Members::LastLeave lastLeave,
                   typename Members::Left left = {})
        : Members({{}, std::move(made), std::move(lastLeave), std::move(left), {}})
    {
    }
};

}  // namespace EmProto_DaemonKit
