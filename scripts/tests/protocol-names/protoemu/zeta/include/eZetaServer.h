#pragma once

class EZetaServer {
public:
    static constexpr int kProtocolType = 7;
};
