#include "eEigrpRouteRange.h"

#include "eArchive.h"

namespace EIGRP {

ConfigEigrpRouteRange::ConfigEigrpRouteRange(const ConfigEigrpRouteRange& other) : ConfigComponent()
{
    Fields().Assign(*this, other);
}

ConfigEigrpRouteRange& ConfigEigrpRouteRange::operator=(const ConfigEigrpRouteRange& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigEigrpRouteRange::~ConfigEigrpRouteRange() = default;

const EmProto_eHal::ConfigFields<ConfigEigrpRouteRange>& ConfigEigrpRouteRange::Fields()
{
    using R = ConfigEigrpRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGRP::ConfigEigrpRouteRange::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .line = 112,
    };
    // Archive order is edit-id order.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_param101>("RangeParam101").Archived(2).Edit(kFieldParam101),
        F::Member<&R::m_param102>("RangeParam102").Archived(2).Edit(kFieldParam102),
        F::Member<&R::m_address103>("RangeAddress103").Archived(2).Edit(kFieldAddress103),
        F::Member<&R::m_routes>("Routes").Archived(2).Edit(kFieldRoutes),
        F::Member<&R::m_bandwidth>("Bandwidth").Archived(2).Edit(kFieldBandwidth).Clamp(kBandwidthRule),
        F::Member<&R::m_param106>("RangeParam106").Archived(2).Edit(kFieldParam106),
        F::Member<&R::m_param107>("RangeParam107").Archived(2).Edit(kFieldParam107),
        F::Member<&R::m_reliability>("Reliability").Archived(2).Edit(kFieldReliability),
        F::Member<&R::m_mtu>("Mtu").Archived(2).Edit(kFieldMtu),
        F::Member<&R::m_address110>("RangeAddress110").Archived(2).Edit(kFieldAddress110),
        F::Member<&R::m_param111>("RangeParam111").Archived(2).Edit(kFieldParam111),
        F::Member<&R::m_param112>("RangeParam112").Archived(2).Edit(kFieldParam112),
        F::Member<&R::m_param113>("RangeParam113").Archived(2).Edit(kFieldParam113),
        F::Member<&R::m_param114>("RangeParam114").Archived(2).Edit(kFieldParam114),
        F::Member<&R::m_flag115>("RangeFlag115").Archived(2).Edit(kFieldFlag115),
        F::Member<&R::m_param116>("RangeParam116").Archived(2).Edit(kFieldParam116),
        F::Member<&R::m_param117>("RangeParam117").Archived(2).Edit(kFieldParam117),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace EIGRP
