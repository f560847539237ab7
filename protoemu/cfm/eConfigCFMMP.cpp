/*
 * Keeps a CFM point's MEP blocks in step with its MEP flag through edits, copies and archive
 * reads. SetMep creates or frees the blocks on an edit, and ApplyMepState does the same after a
 * read. The table in Fields names the hooks that read, write and edit each block. Those hooks
 * reach through m_blocks, so whether the blocks exist must be settled before they run.
 */
#include "eConfigCFMMP.h"

#include "eArchive.h"

namespace CFM {

namespace {

// A block of the MEP's set, by where it sits.
template <auto B>
auto& BlockOf(CFMMepBlocks& blocks)
{
    // B is either a member pointer or a function returning a reference. The branch that does not
    // fit is discarded at compile time, as it would not compile for that kind.
    if constexpr (std::is_member_object_pointer_v<decltype(B)>) {
        return blocks.*B;
    } else {
        return B(blocks);
    }
}

template <unsigned I>
EmProto_EMACAddress& ExtraMac(CFMMepBlocks& blocks)
{
    return blocks.extraMacAddress[I];
}

}  // namespace

ConfigCFMMP& ConfigCFMMP::operator=(const ConfigCFMMP& other)
{
    if (this == &other) return *this;
    // The component part and the point's own rows; then the blocks, which
    // the copy takes or drops with the point's state.
    Fields().Assign(*this, other);
    if (other.m_blocks == nullptr) {
        m_blocks.reset();
    } else if (m_blocks == nullptr) {
        // A deep copy, so that later edits of one point leave the other's blocks alone.
        m_blocks = std::make_unique<CFMMepBlocks>(*other.m_blocks);
    } else {
        *m_blocks = *other.m_blocks;
    }
    return *this;
}

void ConfigCFMMP::SetMep(uint8_t value)
{
    // Only bit 0 of the value counts: 3 makes the point a MEP, 2 does not.
    m_mpFlags = WithFlagPart(m_mpFlags, 0, 1, value & 1u);
    if (IsMep()) {
        // An id held from before the point was a MEP is brought under the MEP rule here. Blocks
        // already present keep their values.
        m_mepId = kMepIdRule(m_mepId);
        if (!HasBlocks()) CreateBlocks();
    } else if (HasBlocks()) {
        FreeBlocks();
    }
}

void ConfigCFMMP::FreeBlocks()
{
    m_blocks.reset();
    // The option words are cleared with the blocks, so a former MEP's options do not linger.
    m_mepOptions = 0;
    m_mepOptions2 = 0;
}

void ConfigCFMMP::ClearOptionalTlvFlags()
{
    if (m_blocks == nullptr) return;
    for (auto flag : {ConfigOptionalTLV::kSenderIdTlv, ConfigOptionalTLV::kTlv1, ConfigOptionalTLV::kTlv2,
                      ConfigOptionalTLV::kDataTlv, ConfigOptionalTLV::kOrgSpecificTlv}) {
        m_blocks->optionalTlv.SetTlvFlag(flag, false);
    }
}

void ConfigCFMMP::ReadBlocksPresent(ConfigCFMMP& mp, EmProto_EArchive& ar)
{
    uint8_t present = 0;
    ar >> present;
    // The block rows further on apply only while blocks exist, so this bit decides whether they
    // take anything from the archive.
    if ((present & 1u) != 0) {
        mp.CreateBlocks();
    } else {
        // The blocks the archive holds are the ones that follow; a MEP
        // without them gets defaults once its flags are read.
        mp.m_blocks.reset();
    }
}

// Must run after the mpFlags row, which brings in the MEP flag. Archives of versions 1 and 2 have
// no blocksPresent row, so a new point read from one as a MEP gets its blocks here.
void ConfigCFMMP::ApplyMepState(ConfigCFMMP& mp, EmProto_EArchive&)
{
    if (!mp.IsMep()) {
        if (mp.HasBlocks()) mp.FreeBlocks();
    } else if (!mp.HasBlocks()) {
        mp.CreateBlocks();
    }
}

template <auto B>
void ConfigCFMMP::ReadBlock(ConfigCFMMP& mp, EmProto_EArchive& ar)
{
    ar >> BlockOf<B>(*mp.m_blocks);
}

// mp is const, but the constness of its pointer does not extend to the block, so BlockOf can take
// the blocks by plain reference.
template <auto B>
void ConfigCFMMP::WriteBlock(const ConfigCFMMP& mp, EmProto_EArchive& ar)
{
    ar << BlockOf<B>(*mp.m_blocks);
}

// A MIP takes the edit of a block without reading it. The block's id alone
// replaces the whole block; an edit path going on past it, (group, field),
// edits that field of the block, reading only its value.
template <auto B>
bool ConfigCFMMP::EditBlock(EmProto_eHal::EditSelection<ConfigCFMMP> selection, EmProto_eHal::FieldIterator next,
                            EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    // The archive holds the value once, so the first selected point with blocks reads it and the
    // others get copies.
    ConfigCFMMP* reader = nullptr;
    for (ConfigCFMMP* mp : selection) {
        if (mp->HasBlocks()) {
            reader = mp;
            break;
        }
    }
    if (reader == nullptr) return true;
    auto& block = BlockOf<B>(*reader->m_blocks);
    // A block type without ProcessEdit drops this branch and takes the whole-block read below.
    if constexpr (requires { block.ProcessEdit(next, last, ar); }) {
        if (next != last) {
            // A refused edit returns before any copying, so the other points keep their blocks. On
            // success they take the whole block, not the edited field alone.
            if (!block.ProcessEdit(next, last, ar)) return false;
            for (ConfigCFMMP* mp : selection) {
                if (mp != reader && mp->HasBlocks()) BlockOf<B>(*mp->m_blocks) = block;
            }
            return true;
        }
    }
    ar >> block;
    for (ConfigCFMMP* mp : selection) {
        if (mp != reader && mp->HasBlocks()) BlockOf<B>(*mp->m_blocks) = block;
    }
    return true;
}

const EmProto_eHal::ConfigFields<ConfigCFMMP>& ConfigCFMMP::Fields()
{
    using R = ConfigCFMMP;
    using F = EmProto_eHal::ConfigRows<R>;
    using Blocks = CFMMepBlocks;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "CFM::ConfigCFMMP::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = __LINE__,
    };
// The BlocksExist condition keeps the hooks from dereferencing a null m_blocks; since is the first
// archive version that has the block.
#define CFM_MP_BLOCK(name, B, since, id)                                            \
    F::Hook(name, &R::ReadBlock<B>, &R::WriteBlock<B>).Archived(since).When(&R::BlocksExist).Edit(id).OnEdit( \
        &R::EditBlock<B>)
    // Row order is archive order. blocksPresent comes before the blocks it announces, and mepState
    // after the flags it acts on. Rows without Archived, such as isMep, serve edits alone: SetMep
    // stores its value in m_mpFlags, which has its own archived row.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("blocksPresent", &R::ReadBlocksPresent, &R::WriteBlocksPresent).Archived(3),
        CFM_MP_BLOCK("aisParams", &Blocks::aisParams, 4, kFieldAisParams),
        CFM_MP_BLOCK("lckParams", &Blocks::lckParams, 4, kFieldLckParams),
        CFM_MP_BLOCK("tstParams", &Blocks::tstParams, 4, kFieldTstParams),
        CFM_MP_BLOCK("lmParams", &Blocks::lmParams, 4, kFieldLmParams),
        F::Member<&R::m_mepOptions>("mepOptions").Archived(3).Edit(kFieldMepOptions),
        F::Member<&R::m_mepOptions2>("mepOptions2").Archived(3).Edit(kFieldMepOptions2),
        CFM_MP_BLOCK("optionalTlv", &Blocks::optionalTlv, 3, kFieldOptionalTlv),
        CFM_MP_BLOCK("priorityParams", &Blocks::priorityParams, 3, kFieldPriorityParams),
        CFM_MP_BLOCK("periodicOamParams", &Blocks::periodicOamParams, 3, kFieldPeriodicOamParams),
        CFM_MP_BLOCK("extraMacAddress1", &ExtraMac<0>, 3, kFieldExtraMacAddress1),
        CFM_MP_BLOCK("extraMacAddress2", &ExtraMac<1>, 3, kFieldExtraMacAddress1 + 1),
        CFM_MP_BLOCK("extraMacAddress3", &ExtraMac<2>, 3, kFieldExtraMacAddress1 + 2),
        F::Member<&R::m_megId>("megId").Archived(2).Edit(kFieldMegId),
        F::Member<&R::m_mepId>("mepId").Setter<&R::SetMepId>().Archived(1).Edit(kFieldMepId),
        F::Member<&R::m_mpFlags>("mpFlags").Archived(1),
        F::Hook("mepState", &R::ApplyMepState).Archived(1),
        F::Member<&R::m_mpMacAddress>("mpMacAddress").Archived(1).Edit(kFieldMacAddress),
        F::Member<&R::m_shortMaName>("shortMaName").Setter<&R::SetShortMaName>().Archived(1).Edit(kFieldShortMaName),
        F::Member<&R::m_mpValue1>("mpValue1").Archived(1).Edit(kFieldValue1),
        F::Member<&R::m_mpValue2>("mpValue2").Archived(1).Edit(kFieldValue2),
        F::View<&R::GetIsMepToken, &R::SetMep>("isMep").Edit(kFieldIsMep).Unlisted(),
        F::View<&R::GetCciInterval, &R::SetCciInterval>("cciInterval").Edit(kFieldCciInterval).Unlisted(),
        F::View<&R::GetShortMaNameFormat, &R::SetShortMaNameFormat>("shortMaNameFormat")
            .Edit(kFieldShortMaNameFormat)
            .Unlisted(),
        F::View<&R::GetMegIdFormat, &R::SetMegIdFormat>("megIdFormat").Edit(kFieldMegIdFormat).Unlisted(),
        F::View<&R::GetRdiMode, &R::SetRdiMode>("rdiMode").Edit(kFieldRdiMode).Unlisted(),
        F::View<&R::GetOptionBit12, &R::SetOptionBit12>("optionBit12").Edit(kFieldOptionBit12).Unlisted(),
    };
#undef CFM_MP_BLOCK
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace CFM
