constexpr uint32_t kRestartClv = 211;
constexpr uint32_t kTopologiesPerClv = 127;

void Read(const EISISMessage& pdu, uint32_t type)
{
    const auto* restart = pdu.FindClv(211);
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (clv->GetType() != 135) continue;
    }
    const uint32_t received = pdu.GetPduType();
    if (received >= 18 && received <= 20) return;
    switch (pdu.GetPduType()) {
    case 15: break;
    default: break;
    }
    if (type == 232) return;
}
