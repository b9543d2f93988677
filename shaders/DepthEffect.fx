velmor-effect 1
# Depth of field. The scene engine picks the pass by its number; the passes:
#    0 Depth: Objects: their depth between g_near (0) and g_far (1), the base texture's alpha scaled by fDiffuseAlpha.
#    1 Base: Objects: the base texture, alpha scaled by fDiffuseAlpha.
#    2 BlurX: Screen: BaseTex blurred across x by g_fBlurDist pixels times the depth in DepthTex.
#    3 DepthBlend: Objects: as Depth, blended over what is there.
#    4 SkinnedDepth: Skinned objects (bones in mWorldMatrixArray): as Depth.
#    5 BaseFog: Objects: the base texture fogged towards f3FogColor by depth.
#    6 BaseBlend: Objects: as Base, blended over what is there.
#    7 DepthNoWrite: Objects: as Depth, leaving the depth buffer as it is.
#    8 BlurY: Screen: as BlurX across y.
#    9 Combine: Screen: the blurred picture (DepthTex) over the sharp one (BaseTex) by its alpha.
#   10 ScreenFog: Screen: BaseTex fogged towards f3FogColor by the depth in DepthTex.
# Passes 2, 8, 9 and 10 draw a pre-transformed quad over the screen and need no depth test.

param float3 f3FogColor = 0.5 0.5 0.5
param float g_far = 1000
param float g_near = 1
param float4x4 matViewProjection = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
param texture BaseTex
param texture DepthTex
param float g_fBlurDist = 2
param float g_fViewportWidth = 1024
param float g_fViewportHeight = 768
param float fDiffuseAlpha = 1
param float4x4[32] mWorldMatrixArray

common
// 0 at the near plane, 1 at the far one.
float DepthOf(float viewDepth) {
    return clamp((viewDepth - g_near) / max(g_far - g_near, 1e-6), 0.0, 1.0);
}
// Weights of a seven-tap blur.
float Tap(int i) {
    const float w[4] = float[4](0.2, 0.16, 0.12, 0.12);
    return w[abs(i)];
}
end

technique DepthOfField
pass Depth
vertex
vec4 VertexMain() {
    vec4 clip = matViewProjection * vec4(a_position.xyz, 1.0);
    v_tex0 = a_texcoord0;
    v_tex1 = vec4(clip.w);
    return clip;
}
end
pixel
vec4 PixelMain() {
    float a = texture(BaseTex, v_tex0.xy).a * fDiffuseAlpha;
    return vec4(vec3(DepthOf(v_tex1.x)), a);
}
end
pass Base
vertex
vec4 VertexMain() {
    vec4 clip = matViewProjection * vec4(a_position.xyz, 1.0);
    v_tex0 = a_texcoord0;
    v_tex1 = vec4(clip.w);
    return clip;
}
end
pixel
vec4 PixelMain() {
    vec4 c = texture(BaseTex, v_tex0.xy);
    return vec4(c.rgb, c.a * fDiffuseAlpha);
}
end
pass BlurX
state ZEnable false
vertex
vec4 VertexMain() {
    // A pre-transformed quad over the screen.
    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2((a_position.x - u_viewport.x) / u_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - u_viewport.y) / u_viewport.w * 2.0);
    v_color0 = a_color0;
    v_tex0 = a_texcoord0;
    return vec4(ndc * w, a_position.z * w, w);
}
end
pixel
vec4 PixelMain() {
    // Seven taps across x, spread by the depth kept in DepthTex (none at the near plane).
    vec2 step = vec2(g_fBlurDist / max(g_fViewportWidth, 1.0), 0.0) * texture(DepthTex, v_tex0.xy).r;
    vec4 sum = vec4(0.0);
    for (int i = -3; i <= 3; ++i) {
        sum += texture(BaseTex, v_tex0.xy + step * float(i)) * Tap(i);
    }
    return sum;
}
end
pass DepthBlend
state AlphaBlendEnable true
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
vertex
vec4 VertexMain() {
    vec4 clip = matViewProjection * vec4(a_position.xyz, 1.0);
    v_tex0 = a_texcoord0;
    v_tex1 = vec4(clip.w);
    return clip;
}
end
pixel
vec4 PixelMain() {
    float a = texture(BaseTex, v_tex0.xy).a * fDiffuseAlpha;
    return vec4(vec3(DepthOf(v_tex1.x)), a);
}
end
pass SkinnedDepth
vertex
vec4 VertexMain() {
    // Up to four bones; the last weight is what the first three leave.
    vec4 p = vec4(a_position.xyz, 1.0);
    vec4 w = vec4(a_blendweight.xyz, 1.0 - a_blendweight.x - a_blendweight.y - a_blendweight.z);
    ivec4 b = ivec4(a_blendindices * 255.0 + 0.5);
    vec4 world = w.x * (mWorldMatrixArray(b.x) * p) + w.y * (mWorldMatrixArray(b.y) * p) +
                 w.z * (mWorldMatrixArray(b.z) * p) + w.w * (mWorldMatrixArray(b.w) * p);
    vec4 clip = matViewProjection * vec4(world.xyz, 1.0);
    v_tex0 = a_texcoord0;
    v_tex1 = vec4(clip.w);
    return clip;
}
end
pixel
vec4 PixelMain() {
    float a = texture(BaseTex, v_tex0.xy).a * fDiffuseAlpha;
    return vec4(vec3(DepthOf(v_tex1.x)), a);
}
end
pass BaseFog
vertex
vec4 VertexMain() {
    vec4 clip = matViewProjection * vec4(a_position.xyz, 1.0);
    v_tex0 = a_texcoord0;
    v_tex1 = vec4(clip.w);
    return clip;
}
end
pixel
vec4 PixelMain() {
    vec4 c = texture(BaseTex, v_tex0.xy);
    return vec4(mix(c.rgb, f3FogColor, DepthOf(v_tex1.x)), c.a * fDiffuseAlpha);
}
end
pass BaseBlend
state AlphaBlendEnable true
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
vertex
vec4 VertexMain() {
    vec4 clip = matViewProjection * vec4(a_position.xyz, 1.0);
    v_tex0 = a_texcoord0;
    v_tex1 = vec4(clip.w);
    return clip;
}
end
pixel
vec4 PixelMain() {
    vec4 c = texture(BaseTex, v_tex0.xy);
    return vec4(c.rgb, c.a * fDiffuseAlpha);
}
end
pass DepthNoWrite
state ZWriteEnable false
vertex
vec4 VertexMain() {
    vec4 clip = matViewProjection * vec4(a_position.xyz, 1.0);
    v_tex0 = a_texcoord0;
    v_tex1 = vec4(clip.w);
    return clip;
}
end
pixel
vec4 PixelMain() {
    float a = texture(BaseTex, v_tex0.xy).a * fDiffuseAlpha;
    return vec4(vec3(DepthOf(v_tex1.x)), a);
}
end
pass BlurY
state ZEnable false
vertex
vec4 VertexMain() {
    // A pre-transformed quad over the screen.
    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2((a_position.x - u_viewport.x) / u_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - u_viewport.y) / u_viewport.w * 2.0);
    v_color0 = a_color0;
    v_tex0 = a_texcoord0;
    return vec4(ndc * w, a_position.z * w, w);
}
end
pixel
vec4 PixelMain() {
    // Seven taps across y, spread by the depth kept in DepthTex (none at the near plane).
    vec2 step = vec2(0.0, g_fBlurDist / max(g_fViewportHeight, 1.0)) * texture(DepthTex, v_tex0.xy).r;
    vec4 sum = vec4(0.0);
    for (int i = -3; i <= 3; ++i) {
        sum += texture(BaseTex, v_tex0.xy + step * float(i)) * Tap(i);
    }
    return sum;
}
end
pass Combine
state ZEnable false
vertex
vec4 VertexMain() {
    // A pre-transformed quad over the screen.
    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2((a_position.x - u_viewport.x) / u_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - u_viewport.y) / u_viewport.w * 2.0);
    v_color0 = a_color0;
    v_tex0 = a_texcoord0;
    return vec4(ndc * w, a_position.z * w, w);
}
end
pixel
vec4 PixelMain() {
    // The blurred scene (DepthTex) where the depth in BaseTex's alpha is far, the sharp one near.
    vec4 sharp = texture(BaseTex, v_tex0.xy);
    vec4 blurred = texture(DepthTex, v_tex0.xy);
    return vec4(mix(sharp.rgb, blurred.rgb, sharp.a), 1.0);
}
end
pass ScreenFog
state ZEnable false
vertex
vec4 VertexMain() {
    // A pre-transformed quad over the screen.
    float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
    vec2 ndc = vec2((a_position.x - u_viewport.x) / u_viewport.z * 2.0 - 1.0,
                    1.0 - (a_position.y - u_viewport.y) / u_viewport.w * 2.0);
    v_color0 = a_color0;
    v_tex0 = a_texcoord0;
    return vec4(ndc * w, a_position.z * w, w);
}
end
pixel
vec4 PixelMain() {
    // Fog over the picture by the depth kept in DepthTex.
    vec4 c = texture(BaseTex, v_tex0.xy);
    return vec4(mix(c.rgb, f3FogColor, texture(DepthTex, v_tex0.xy).r), c.a);
}
end
