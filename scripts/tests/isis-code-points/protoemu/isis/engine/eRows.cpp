void Read(const EISISMessage& pdu, const EStatDefinition& d)
{
    const auto* restart = pdu.Find<EISISClvRestart>();
    if (EISISPduRows::IsOneOf<EISISHelloPP>(pdu.GetPduType())) return;
    if (d.type != 3) return;
    switch (level) {
    case 1: break;
    default: break;
    }
}
