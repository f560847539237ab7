constexpr ClvRow kRows[] = {RowOf<EISISClvRestart, Item>(211, "Restart", 15, kRestart)};
bool IsRestart(const EISISClvField& clv) { return clv.GetType() == 211; }
