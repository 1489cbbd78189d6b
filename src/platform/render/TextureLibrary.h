#pragma once
// Internal to the renderer: the 3D materials' textures by name, made on first use.
// A PNG at <dir>/<name>.png wins over the generated picture of the same name, so art can
// replace a placeholder without code changes. Needs the GL context current.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render/GlUtil.h"

namespace hw {

class TextureLibrary {
public:
    explicit TextureLibrary(std::string directory);

    // The GL texture for `name`; the 1x1 white texture for an empty name. An unknown name is
    // logged once and drawn with the checker, so a missing texture shows instead of hiding.
    // Valid for the library's lifetime.
    GLuint Get(const std::string& name);
    GLuint White();
    // Layers of the texture array are kArrayLayerSize texels square: a texture fits when it is
    // no larger either way (a smaller one is resampled up, so it looks as it did on its own).
    static constexpr int kArrayLayerSize = 256;
    bool FitsArray(const std::string& name);
    // A GL_TEXTURE_2D_ARRAY holding the textures of `names` (each fitting) as its layers, in
    // that order (an empty name is plain white), with mipmaps and the library's filtering.
    // Made again only when the names change; valid until then.
    GLuint Array(const std::vector<std::string>& names);
    // Trilinear (two mipmap levels blended) or the nearest level only, and anisotropic
    // filtering up to `anisotropy` (1: none); for the textures made and to come.
    void SetFiltering(bool trilinear, int anisotropy);

private:
    // The picture for `name`: the PNG, else the generated one, else the checker (logged once).
    // Kept, as the array and the texture of one name may both want it.
    const PixelImage& Picture(const std::string& name);
    void ApplyFiltering(GLenum target, GLuint texture) const;
    std::string directory_;
    bool trilinear_ = true;
    int anisotropy_ = 1;
    std::map<std::string, gl::Texture> textures_;
    std::set<std::string> missing_;
    std::map<std::string, PixelImage> pictures_;
    std::vector<std::string> arrayNames_;
    gl::Texture array_;
};

}  // namespace hw
