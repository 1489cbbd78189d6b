/*
 * Counts changes to a mesh component's material, keeps its place in the world's list of renderers,
 * and tells the type registry which members of three scene components can be set by name. A setter
 * stores its value and raises materialVersion_, so a drawer that remembers the last number it saw
 * can tell that the material must be sent again. Enabling adds the component to the
 * GraphicsRegistry list and disabling takes it out; the list holds plain pointers, so a component
 * must leave it before its object dies.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <iterator>

#include "platform/ui/NamedEnum.h"

namespace hw {

template <>
struct FieldCodec<MeshShape> : NamedEnumCodec<MeshShape> {};
template <>
inline std::span<const EnumName<MeshShape>> EnumNames<MeshShape>() {
    // Static, because the returned span only points at the array and would dangle if the array
    // ended with the call. A new MeshShape value needs its own pair here to have a name.
    static const EnumName<MeshShape> names[] = {{"box", MeshShape::Box},       {"cylinder", MeshShape::Cylinder},
                                                {"wheel", MeshShape::Wheel},   {"plane", MeshShape::Plane},
                                                {"sphere", MeshShape::Sphere}, {"ribbon", MeshShape::Ribbon},
                                                {"heightField", MeshShape::HeightField}, {"cone", MeshShape::Cone}};
    return names;
}

void MeshRenderer::SetColour(Color c) {
    // Setting the same colour again leaves the version alone, so a caller may do it each frame
    // without forcing the material to be uploaded again.
    if (c == colour_) return;
    colour_ = c;
    ++materialVersion_;
}

void MeshRenderer::SetTexture(std::string name) {
    texture_ = std::move(name);
    ++materialVersion_;
}

void MeshRenderer::SetTextureOffset(Vec2 o) {
    if (o == textureOffset_) return;
    textureOffset_ = o;
    ++materialVersion_;
}

void MeshRenderer::OnEnable() { world().Service<GraphicsRegistry>().renderers_.push_back(this); }

void MeshRenderer::OnDisable() {
    // From the back: what blinks or comes and goes (lamps, flickering obstacles, popups) was
    // enabled last, so it is found and taken out without walking the map's thousands of
    // pieces. A whole scene going away goes in the order it came, so the first piece is looked
    // at first. The order of the rest stays, so the static merge sees the same pieces.
    auto& list = world().Service<GraphicsRegistry>().renderers_;
    if (!list.empty() && list.front() == this) {
        list.erase(list.begin());
        return;
    }
    const auto it = std::find(list.rbegin(), list.rend(), this);
    // A reverse iterator's base() is one element past the one it refers to. With a match at index
    // 3 of 5, it.base() is index 4 and std::next(it).base() is index 3, the one to erase.
    if (it != list.rend()) list.erase(std::next(it).base());
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("shape", &MeshRenderer::shape);
    t.Field("size", &MeshRenderer::size);
    t.Field("radius", &MeshRenderer::radius);
    t.Field("height", &MeshRenderer::height);
    t.Field("segments", &MeshRenderer::segments);
    t.Field("rings", &MeshRenderer::rings);
    t.Field("offset", &MeshRenderer::offset);
    t.Field("rotation", &MeshRenderer::rotation);
    t.Field("points", &MeshRenderer::points);
    t.Field("width", &MeshRenderer::width);
    t.Field("uvLength", &MeshRenderer::uvLength);
    t.Field("uvMetres", &MeshRenderer::uvMetres);
    t.Field("samplesX", &MeshRenderer::samplesX);
    t.Field("samplesZ", &MeshRenderer::samplesZ);
    t.Field("heights", &MeshRenderer::heights);
    t.Field("coverMap", &MeshRenderer::coverMap);
    t.Field("coverTexture", &MeshRenderer::coverTexture);
    t.Field("coverMetres", &MeshRenderer::coverMetres);
    t.Field("castShadow", &MeshRenderer::castShadow);
    // Setters rather than plain fields, so that a value set by name also raises materialVersion_.
    t.Property("colour", &MeshRenderer::SetColour);
    t.Property("texture", &MeshRenderer::SetTexture);
    t.Property("textureOffset", &MeshRenderer::SetTextureOffset);
    t.Property("textureTiling", &MeshRenderer::SetTiling);
    t.Property("emissive", &MeshRenderer::SetEmissive);
}

void SceneCamera::Describe(TypeBuilder<SceneCamera>& t) {
    t.Field("fieldOfView", &SceneCamera::fieldOfView);
    t.Field("nearPlane", &SceneCamera::nearPlane);
    t.Field("farPlane", &SceneCamera::farPlane);
}

void SceneLighting::Describe(TypeBuilder<SceneLighting>& t) {
    t.Field("sunColour", &SceneLighting::sunColour);
    t.Field("ambient", &SceneLighting::ambient);
    t.Field("shadows", &SceneLighting::shadows);
    t.Field("shadowExtent", &SceneLighting::shadowExtent);
    t.Field("fog", &SceneLighting::fog);
    t.Field("fogColour", &SceneLighting::fogColour);
    t.Field("fogStart", &SceneLighting::fogStart);
    t.Field("fogEnd", &SceneLighting::fogEnd);
    t.Field("skyTop", &SceneLighting::skyTop);
    t.Field("skyHorizon", &SceneLighting::skyHorizon);
}

void RegisterGraphicsTypes() {
    RegisterType<MeshRenderer>("MeshRenderer");
    RegisterType<SceneCamera>("SceneCamera");
    RegisterType<SceneLighting>("SceneLighting");
}

}  // namespace hw
