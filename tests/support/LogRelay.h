#pragma once
// The relay of the games' output as the build made it, for tests that start projects through
// the real shell service.
namespace velmora::testing {

inline constexpr const char* kLogRelay = VELMORA_LOG_RELAY;

} // namespace velmora::testing
