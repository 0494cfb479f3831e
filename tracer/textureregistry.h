// Where a scene announces the textures it made, and withdraws them when it
// goes: the viewport, which keeps nothing of them.
#pragma once

class ORV_textureBitmap;

class ORV_textureRegistry {
public:
    virtual ~ORV_textureRegistry() = default;
    // Tells about a scene's texture (true); null is accepted.
    virtual bool registerTexture(ORV_textureBitmap* texture) = 0;
    // Called by scene destructors.
    virtual void unregisterTexture(ORV_textureBitmap* texture) = 0;
};
