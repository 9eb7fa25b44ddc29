#pragma once
// A game's own settings, which override the preferences for that game alone.
namespace velmora {

// The values are stored: never renumber them.
enum class GameRuntime : int { Default = 0, Wine = 1, Native = 2 };
enum class GameStartSize : int { Default = 0, Window = 1, FullScreen = 2 };

struct GameSettings {
    GameRuntime runtime = GameRuntime::Default;
    GameStartSize startSize = GameStartSize::Default;

    bool IsDefault() const {
        return runtime == GameRuntime::Default && startSize == GameStartSize::Default;
    }
    bool operator==(const GameSettings&) const = default;
};

} // namespace velmora
