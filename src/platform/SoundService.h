#pragma once
// The desktop's default beep.
namespace velmora {

class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void Beep() = 0;
};

} // namespace velmora
