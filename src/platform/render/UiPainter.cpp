/*
 * Draws a list of interface commands into ImGui's background draw list, so they appear behind
 * ImGui's own windows. Paint visits the commands in order with one Painter, and later commands
 * cover earlier ones. The Painter picks its overload by command type, skips shapes whose position
 * or size is unusable, and carries the count of open clips from one command to the next. Textures
 * come by name from the sprite library and fonts by size from the window, which MeasureText also
 * asks, so layout and drawing use the same font. Painting needs an ImGui frame in progress.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <imgui.h>

#include "platform/render/Window.h"

namespace hw {

// Hovering brightens by 8 percent, capped at 1, so a channel of 0.95 ends at 1 and pure white does
// not change at all. Pressing darkens and leaves alpha as it was.
Color TintForState(Color c, UiState state) {
    switch (state) {
        case UiState::Normal: return c;
        case UiState::Hovered: return {std::min(c.r * 1.08f, 1.0f), std::min(c.g * 1.08f, 1.0f), std::min(c.b * 1.08f, 1.0f), c.a};
        case UiState::Pressed: return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
        case UiState::Disabled: {
            // Half the luminance plus a quarter squeezes every colour in 0..1 into greys from 0.25
            // (black) to 0.75 (white), so a disabled control is neither as dark nor as bright as a
            // live one.
            const float grey = 0.5f * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) + 0.25f;
            return {grey, grey, grey, c.a * 0.6f};
        }
    }
    return c;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ImU32 ToU32(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

// Commands come from game data; a NaN must not reach the float-to-int steps below or in ImGui.
bool Finite(const UiRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}
// Infinity gives 0 as NaN does, not 1: a broken fill or slider value shows as empty.
float Unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

ImVec2 Min(const UiRect& r) { return {r.x, r.y}; }
ImVec2 Max(const UiRect& r) { return {r.x + r.w, r.y + r.h}; }

// ImTextureID is a pointer here, so the GL name is widened to pointer size before the cast. A name
// of 0 would become null, which Radial takes to mean a plain colour.
ImTextureID Tex(const SpriteInfo& s) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(s.texture));
}

struct Painter {
    ImDrawList* dl;
    Window& window;
    SpriteLibrary& sprites;
    // Clips this painter has pushed and not yet popped.
    int clipDepth = 0;
    std::vector<ImVec2> points{};  // a polyline's points, reused from line to line

    void operator()(const UiFillRect& c) {
        if (!Finite(c.rect) || c.rect.w <= 0 || c.rect.h <= 0) return;
        // A positive outline is the line's thickness and leaves the inside undrawn; otherwise the
        // rect is filled.
        if (c.outline > 0.0f)
            dl->AddRect(Min(c.rect), Max(c.rect), ToU32(c.colour), c.rounding, 0, c.outline);
        else
            dl->AddRectFilled(Min(c.rect), Max(c.rect), ToU32(c.colour), c.rounding);
    }

    // Keeps the corners of a bordered sprite at their own size and stretches the middle.
    // The middle row and column sample one line through the sprite's middle: a middle slice
    // squeezed from the whole band (a pill's short ends) is minified, its mip level blurs the
    // sprite's transparent edge outward, and a dark notch sticks out of each end.
    void NineSlice(const SpriteInfo& s, const UiRect& r, ImU32 col) {
        // The corners shrink once two of them no longer fit: a border of 32 in a rect 40 high
        // gives b = 20, so the two rows of corners meet in the middle. The texture ranges below
        // still cover the full border, so the corner art is squeezed, not cut.
        const float b = std::min({static_cast<float>(s.border), r.w * 0.5f, r.h * 0.5f});
        const float ub = static_cast<float>(s.border) / static_cast<float>(s.width);
        const float vb = static_cast<float>(s.border) / static_cast<float>(s.height);
        const float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
        const float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
        // Texture ranges of the three columns and rows: [from, to] each.
        const float us[3][2] = {{0.0f, ub}, {0.5f, 0.5f}, {1.0f - ub, 1.0f}};
        const float vs[3][2] = {{0.0f, vb}, {0.5f, 0.5f}, {1.0f - vb, 1.0f}};
        // Slices without width or height are skipped, as when the corners already meet and leave
        // no middle.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    dl->AddImage(Tex(s), {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i][0], vs[j][0]},
                                 {us[i][1], vs[j][1]}, col);
    }

    // A pie of the image from the top, as a fan of triangles clipped to the rect.
    // `tex` null: a plain colour, sampled from ImGui's white pixel.
    void Radial(ImTextureID tex, const UiRect& r, float amount, bool anticlockwise, ImU32 col) {
        // The plain case goes through the same triangles as the textured one, with every vertex on
        // the font atlas's white pixel so that only the colour shows.
        const bool plain = tex == nullptr;
        if (plain) tex = ImGui::GetIO().Fonts->TexID;
        const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
        const ImVec2 c(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        const float hw = r.w * 0.5f, hh = r.h * 0.5f;
        // Where the ray from the centre at angle a leaves the rect: the nearer of the crossings
        // with a vertical and a horizontal side. In a rect of 200 x 100, straight up has a cosine
        // near 0, so tx is FLT_MAX, ty is 50, and the point is the middle of the top side.
        auto edge = [&](float a) {
            const float cs = std::cos(a), sn = std::sin(a);
            const float tx = std::abs(cs) > 1e-6f ? hw / std::abs(cs) : FLT_MAX;
            const float ty = std::abs(sn) > 1e-6f ? hh / std::abs(sn) : FLT_MAX;
            const float t = std::min(tx, ty);
            return ImVec2(c.x + cs * t, c.y + sn * t);
        };
        const float start = -glm::half_pi<float>();  // screen y is down: this is the top
        const float sweep = glm::two_pi<float>() * amount * (anticlockwise ? -1.0f : 1.0f);
        // Enough steps that every rect corner lies on a step boundary closely enough.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / (glm::two_pi<float>() / 64.0f))));
        std::vector<ImVec2> pts;
        pts.reserve(static_cast<std::size_t>(steps) + 1);
        for (int i = 0; i <= steps; ++i)
            pts.push_back(edge(start + sweep * static_cast<float>(i) / static_cast<float>(steps)));
        auto uv = [&](ImVec2 p) { return plain ? white : ImVec2((p.x - r.x) / r.w, (p.y - r.y) / r.h); };

        dl->PushTextureID(tex);
        // The texture is pushed first because the reserved indices count towards the current draw
        // command. Triangles share no vertices, so each step writes exactly 3 vertices and 3
        // indices; the reserve must match what the loop writes.
        dl->PrimReserve(steps * 3, steps * 3);
        for (int i = 0; i < steps; ++i) {
            const ImVec2 a = pts[static_cast<std::size_t>(i)], b = pts[static_cast<std::size_t>(i) + 1];
            // Read before the writes, since each PrimWriteVtx moves the current index on.
            const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
            dl->PrimWriteVtx(c, uv(c), col);
            dl->PrimWriteVtx(a, uv(a), col);
            dl->PrimWriteVtx(b, uv(b), col);
            dl->PrimWriteIdx(base);
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
        }
        dl->PopTextureID();
    }

    void operator()(const UiImage& c) {
        UiRect r = c.rect;
        if (!Finite(r) || r.w <= 0 || r.h <= 0) return;
        // An unnamed or unknown sprite leaves s null, and the image is drawn as a plain rect in
        // its colour.
        const SpriteInfo* s = c.sprite.empty() ? nullptr : sprites.Find(c.sprite);
        const ImU32 col = ToU32(TintForState(c.colour, c.state));
        if (s != nullptr && c.preserveAspect && s->width > 0 && s->height > 0) {
            // The smaller ratio makes the whole sprite fit, centred. A 128 x 64 sprite in a 200 x
            // 200 rect gets scale 1.5625 and becomes 200 x 100, moved down by 50.
            const float scale = std::min(r.w / static_cast<float>(s->width), r.h / static_cast<float>(s->height));
            const float w = static_cast<float>(s->width) * scale, h = static_cast<float>(s->height) * scale;
            r = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
        }
        const float amount = Unit(c.fillAmount);
        if (c.fill != UiFill::None && amount <= 0.0f) return;
        ImVec2 p0 = Min(r), p1 = Max(r), uv0(0, 0), uv1(1, 1);
        // A straight fill cuts the rect and the texture range by the same share, so the picture is
        // uncovered and not squashed. With a width of 200 and an amount of 0.25, the left 50
        // pixels show u from 0 to 0.25; reversed, the right 50 show 0.75 to 1.
        switch (c.fill) {
            case UiFill::None: break;
            case UiFill::Horizontal:
                if (c.fillReversed) { p0.x = p1.x - r.w * amount; uv0.x = 1.0f - amount; }
                else { p1.x = p0.x + r.w * amount; uv1.x = amount; }
                break;
            case UiFill::Vertical:
                // Vertical fills rise from the bottom unless reversed; y runs down, so that means
                // moving the top edge.
                if (c.fillReversed) { p1.y = p0.y + r.h * amount; uv1.y = amount; }
                else { p0.y = p1.y - r.h * amount; uv0.y = 1.0f - amount; }
                break;
            case UiFill::Radial:
                // A full pie is the whole rect and takes the ordinary path below.
                if (amount < 1.0f) {
                    if (s != nullptr) Radial(Tex(*s), r, amount, c.fillReversed, col);
                    else Radial(nullptr, r, amount, c.fillReversed, col);
                    return;
                }
                break;
        }
        if (s == nullptr) {
            dl->AddRectFilled(p0, p1, col);
            return;
        }
        // Screen y runs down, so a positive angle turns the sprite clockwise about the rect's
        // centre. The sprite is drawn as one quad: a rotated sprite is stretched whole even if it
        // has a border, and a partly filled one is not rotated.
        if (c.rotationDegrees != 0.0f && std::isfinite(c.rotationDegrees) && c.fill == UiFill::None) {
            const float a = glm::radians(c.rotationDegrees), cs = std::cos(a), sn = std::sin(a);
            const ImVec2 ctr((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
            auto rot = [&](float x, float y) {
                return ImVec2(ctr.x + x * cs - y * sn, ctr.y + x * sn + y * cs);
            };
            const float hx = r.w * 0.5f, hy = r.h * 0.5f;
            dl->AddImageQuad(Tex(*s), rot(-hx, -hy), rot(hx, -hy), rot(hx, hy), rot(-hx, hy),
                             {0, 0}, {1, 0}, {1, 1}, {0, 1}, col);
            return;
        }
        // Only an unfilled image is sliced; with a fill mode set, even at a full amount, a
        // bordered sprite is stretched whole.
        if (s->border > 0 && c.fill == UiFill::None) {
            NineSlice(*s, r, col);
            return;
        }
        dl->AddImage(Tex(*s), p0, p1, uv0, uv1, col);
    }

    void operator()(const UiText& c) {
        // Written as a negated range so that a NaN size, which fails every comparison, is refused
        // too.
        if (c.text.empty() || !(c.size > 0.0f && c.size < 4096.0f) || !Finite(c.rect)) return;
        ImFont* font = window.Font(c.size, c.bold);
        // The word wrap call takes a scale relative to the font's own size, while measuring and
        // drawing take the size itself.
        const float scale = c.size / font->FontSize;
        struct Line { const char* begin; const char* end; float width; };
        // Lines are kept as pointers into the command's text and measured first, because the
        // vertical alignment needs their number before anything is drawn.
        std::vector<Line> lines;
        const char* p = c.text.data();
        const char* end = p + c.text.size();
        // Runs once more when p equals end, so a text ending in a newline gets an empty last line.
        while (p <= end) {
            const char* nl = std::find(p, end, '\n');
            const char* s = p;
            // The body runs at least once, which gives an empty line between two newlines its
            // place.
            do {
                const char* stop = nl;
                if (c.wrap && c.rect.w > 0.0f) {
                    stop = KeepNumbersWhole(s, font->CalcWordWrapPositionA(scale, s, nl, c.rect.w), nl);
                    // Taking at least one character also keeps the loop moving: with stop left at
                    // s it would never end.
                    if (stop == s && s < nl) ++stop;  // one word wider than the rect: keep it whole
                }
                // Spaces at the end are left out of the width, so centred and right-aligned lines
                // are placed by their visible text. Spaces at a wrap are skipped below, while
                // those that open a paragraph stay.
                const char* trimmed = stop;
                while (trimmed > s && trimmed[-1] == ' ') --trimmed;
                lines.push_back({s, trimmed, font->CalcTextSizeA(c.size, FLT_MAX, 0.0f, s, trimmed).x});
                s = stop;
                while (s < nl && *s == ' ') ++s;
            } while (s < nl);
            if (nl == end) break;
            p = nl + 1;
        }
        const float lineH = c.size * 1.15f;
        // The gap after the last line is not counted: at size 20 the lines are 23 apart, and three
        // of them take 69 - 3 = 66.
        const float total = lineH * static_cast<float>(lines.size()) - (lineH - c.size);
        float y = c.rect.y;
        if (c.vertical == UiAlign::Centre) y += (c.rect.h - total) * 0.5f;
        else if (c.vertical == UiAlign::End) y += c.rect.h - total;
        const ImU32 col = ToU32(c.colour);
        const ImU32 shadowCol = ToU32(c.shadow);
        // The shadow's offset grows with the text, 2 pixels at size 32, and is never under 1.
        const float off = std::max(1.0f, std::round(c.size / 16.0f));
        for (const Line& l : lines) {
            float x = c.rect.x;
            if (c.horizontal == UiAlign::Centre) x += (c.rect.w - l.width) * 0.5f;
            else if (c.horizontal == UiAlign::End) x += c.rect.w - l.width;
            // Glyphs start on whole pixels to stay sharp. Only the drawn position is rounded, not
            // y itself, so rounding errors don't add up over many lines.
            const ImVec2 pos(std::round(x), std::round(y));
            if (c.shadow.a > 0.0f) dl->AddText(font, c.size, {pos.x + off, pos.y + off}, shadowCol, l.begin, l.end);
            dl->AddText(font, c.size, pos, col, l.begin, l.end);
            y += lineH;
        }
    }

    void operator()(const UiSlider& c) {
        const UiRect& r = c.rect;
        if (!Finite(r) || r.w <= 0 || r.h <= 0) return;
        const float v = Unit(c.value);
        const float knob = r.h;
        const float th = std::max(2.0f, r.h * 0.36f);
        // The knob is as wide as the slider is high, and its centre stops half a knob short of
        // each end so it stays inside. In a 200 x 20 rect at x = 0 the centre runs from 10 to 190,
        // and a value of 0.5 puts it at 100.
        const float left = r.x + knob * 0.5f, right = r.x + r.w - knob * 0.5f;
        const float cy = r.y + r.h * 0.5f;
        const float kx = left + (right - left) * v;
        dl->AddRectFilled({r.x, cy - th * 0.5f}, {r.x + r.w, cy + th * 0.5f}, ToU32(TintForState(c.track, c.state)), th * 0.5f);
        // In a rect narrower than half its height the travel runs backwards and kx can fall left
        // of the rect, which would give the fill a negative width.
        if (kx > r.x)
            dl->AddRectFilled({r.x, cy - th * 0.5f}, {kx, cy + th * 0.5f}, ToU32(TintForState(c.fill, c.state)), th * 0.5f);
        const UiRect k{kx - knob * 0.5f, r.y, knob, knob};
        const SpriteInfo* s = c.knobSprite.empty() ? nullptr : sprites.Find(c.knobSprite);
        dl->AddCircleFilled({kx, cy + knob * 0.06f}, knob * 0.5f, IM_COL32(0, 0, 0, 60));  // soft drop shadow
        if (s != nullptr)
            dl->AddImage(Tex(*s), Min(k), Max(k), {0, 0}, {1, 1}, ToU32(TintForState(c.knob, c.state)));
        else
            dl->AddCircleFilled({kx, cy}, knob * 0.5f, ToU32(TintForState(c.knob, c.state)));
    }

    void operator()(const UiPolyline& c) {
        if (c.points.size() < 2 || !(c.thickness > 0.0f && c.thickness < 4096.0f)) return;
        points.clear();
        for (const Vec2& p : c.points) {
            // One bad point drops the whole line, since leaving out just that point would join its
            // neighbours with a segment nobody asked for.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            points.emplace_back(p.x, p.y);
        }
        dl->AddPolyline(points.data(), static_cast<int>(points.size()), ToU32(c.colour),
                        c.closed ? ImDrawFlags_Closed : ImDrawFlags_None, c.thickness);
    }

    void operator()(const UiPushClip& c) {
        const UiRect r = Finite(c.rect) ? c.rect : UiRect{};  // still pushed: its PopClip must match
        dl->PushClipRect(Min(r), Max(r), true);
        ++clipDepth;
    }

    void operator()(const UiPopClip&) {
        // An unmatched pop is ignored: it would take off a clip rect that this painter did not
        // push.
        if (clipDepth == 0) return;
        dl->PopClipRect();
        --clipDepth;
    }
};

}  // namespace

UiPainter::UiPainter(Window& window, SpriteLibrary& sprites) : window_(window), sprites_(sprites) {}

void UiPainter::Paint(std::span<const UiCommand> commands) {
    Painter painter{ImGui::GetBackgroundDrawList(), window_, sprites_};
    // The painter is passed as a named object, so its clip count lasts from command to command.
    // Clips still open at the end are popped, or they would cut whatever is drawn into the same
    // list afterwards.
    for (const UiCommand& command : commands) std::visit(painter, command);
    while (painter.clipDepth > 0) painter(UiPopClip{});
}

UiPainter::Extent UiPainter::MeasureText(const std::string& text, float size, bool bold) const {
    ImFont* font = window_.Font(size, bold);
    // A wrap width of 0 turns wrapping off, so only newlines break the text and the width is that
    // of its longest line.
    const ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

// Moves a wrap point that falls inside a number back to the space before it. If "costs 1,250"
// would break after the comma, stop is at the 2 with a comma and a digit before it, so the break
// moves to the space after "costs" and "1,250" starts the next line whole.
const char* KeepNumbersWhole(const char* lineStart, const char* stop, const char* lineEnd) {
    // These bounds come first because the next test reads two characters before stop and the one
    // at it.
    if (stop - lineStart < 2 || stop >= lineEnd) return stop;
    if (!(IsDigit(*stop) && (stop[-1] == ',' || stop[-1] == '.') && IsDigit(stop[-2]))) return stop;
    const char* space = stop - 1;
    while (space > lineStart && *space != ' ') --space;
    // A number that starts the line has no space to go back to, so the break stays; returning
    // lineStart would give an empty line.
    return space > lineStart ? space : stop;
}

}  // namespace hw
