#pragma once
// A full-screen panel of the main menu, marked with its kind. The menu screen controller shows
// the panels of one kind at a time and keeps the ones passed through on its stack.
#include <cstdint>
#include <span>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/NamedEnum.h"

namespace hw {

// The panel kinds. Scene files name them as written here (the spellings are the scene
// editor's) or by number.
enum class ScreenType : std::int32_t {
    MainMenu = 0,
    ModeSelction = 1,
    LevelSelection = 2,
    CoinsShop = 3,
    Garage = 4,
    Customization = 5,
    EvioementSelection = 6,
    Setting = 7,
    Exit = 8,
    Loading = 9,
    SceneSelectionEndless = 10,
    EndlessMode = 11,
    MoreGames = 12,
    PlayerSelection = 13,
};

template <>
inline std::span<const EnumName<ScreenType>> EnumNames<ScreenType>() {
    static const EnumName<ScreenType> names[] = {
        {"MainMenu", ScreenType::MainMenu},
        {"ModeSelction", ScreenType::ModeSelction},
        {"LevelSelection", ScreenType::LevelSelection},
        {"CoinsShop", ScreenType::CoinsShop},
        {"Garage", ScreenType::Garage},
        {"Customization", ScreenType::Customization},
        {"EvioementSelection", ScreenType::EvioementSelection},
        {"Setting", ScreenType::Setting},
        {"Exit", ScreenType::Exit},
        {"Loading", ScreenType::Loading},
        {"SceneSelectionEndless", ScreenType::SceneSelectionEndless},
        {"EndlessMode", ScreenType::EndlessMode},
        {"MoreGames", ScreenType::MoreGames},
        {"PlayerSelection", ScreenType::PlayerSelection},
    };
    return names;
}
template <>
struct FieldCodec<ScreenType> : NamedEnumCodec<ScreenType> {};

class MenuScreen final : public Behaviour {
public:
    ScreenType GetScreenName() const { return _ScreenType; }

    // A panel button's way of opening this panel: the controller's OpenScreens with this
    // panel (the click, then every panel of this kind shown). Nothing without a controller.
    void Open();

    static void Describe(TypeBuilder<MenuScreen>& t);

private:
    ScreenType _ScreenType = ScreenType::MainMenu;
};

}  // namespace hw
