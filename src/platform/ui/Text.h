#pragma once
// Text: a label drawn in its element's rect.
#include <span>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UiCommands.h"
#include "platform/ui/NamedEnum.h"
#include "platform/ui/UiGraphic.h"

namespace hw {

class Text final : public UiGraphic {
public:
    Text() { raycastTarget = false; }  // labels let the pointer through to what they label

    std::string text;
    float fontSize = 24.0f;  // canvas units; scaled with the canvas and the element's scale
    bool bold = false;
    UiAlign alignment = UiAlign::Centre;          // horizontal
    UiAlign verticalAlignment = UiAlign::Centre;
    bool wrap = false;  // break at words to stay inside the rect's width

    void SetText(std::string value) { text = std::move(value); }

    static void Describe(TypeBuilder<Text>& t);
};

template <>
inline std::span<const EnumName<UiAlign>> EnumNames<UiAlign>() {
    static const EnumName<UiAlign> names[] = {
        {"Start", UiAlign::Start}, {"Centre", UiAlign::Centre}, {"End", UiAlign::End},
        {"Left", UiAlign::Start},  {"Top", UiAlign::Start},     {"Center", UiAlign::Centre},
        {"Middle", UiAlign::Centre}, {"Right", UiAlign::End},   {"Bottom", UiAlign::End},
    };
    return names;
}
template <>
struct FieldCodec<UiAlign> : NamedEnumCodec<UiAlign> {};

}  // namespace hw
