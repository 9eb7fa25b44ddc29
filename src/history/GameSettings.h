#pragma once
// A game's own settings, which override the preferences for that game alone.
namespace velmora {

// The values are stored: never renumber them.
enum class GameRuntimeChoice : int { Default = 0, Wine = 1, Native = 2 };
enum class GameStartSizeChoice : int { Default = 0, Window = 1, FullScreen = 2 };

struct GameSettings {
    GameRuntimeChoice runtime = GameRuntimeChoice::Default;
    GameStartSizeChoice startSize = GameStartSizeChoice::Default;

    bool IsDefault() const {
        return runtime == GameRuntimeChoice::Default && startSize == GameStartSizeChoice::Default;
    }
    bool operator==(const GameSettings&) const = default;
};

} // namespace velmora
