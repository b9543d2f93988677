velmor-effect 1
# Static objects, entities and dungeon pieces. The scene engine uploads the transforms, light 0,
# the material and the fog from the device's state before each piece; the underwater values
# keep what this file gives them.
#
# RenderSceneBasic: base texture (g_MeshTexture) lit by the directional light, then fog.
# RenderSceneDungeon: base texture times its light map (g_LightmapTexture, read at the second
# coordinate set), then fog.
# Fog: factor g_FogDist.x + g_FogDist.y * view depth (1 near, 0 at the fog's end) between the
# colour and g_FogColor.

param float4 g_LightDiffuse = 1 1 1 1
param float4 g_MaterialDiffuseColor = 1 1 1 1
param float4 g_MaterialAmbientColor = 0 0 0 1
param float4 g_LightDir = 0 -1 0 1
param texture g_MeshTexture
param texture g_LightmapTexture
param float4x4 g_mWorldViewProjection = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
param float4x4 g_mWorld = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
param float4 g_FogDist = 1 0 0 0
param float4 g_FogColor = 0 0 0 1
param float g_fTime = 0
param float4 g_UnderwaterColor = 0.1 0.3 0.4 1
param float4 g_UnderwaterAmbientColor = 0 0 0 1
param float g_UnderwaterIntensity = 0
param float g_UnderwaterViewDist = 1000
param float g_UnderwaterRefractionSpeedU = 0.01
param float g_UnderwaterRefractionSpeedV = 0.01

technique RenderSceneBasic
pass P0
sampler g_MeshTexture MinFilter Linear
sampler g_MeshTexture MagFilter Linear
vertex
vec4 VertexMain() {
    vec4 clip = g_mWorldViewProjection * vec4(a_position.xyz, 1.0);
    vec3 n = (g_mWorld * vec4(a_normal.xyz, 0.0)).xyz;
    n = length(n) > 0.0 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    float lambert = max(dot(n, -g_LightDir.xyz), 0.0);
    vec3 lit = g_MaterialDiffuseColor.rgb * g_LightDiffuse.rgb * lambert +
               g_MaterialAmbientColor.rgb;
    v_color0 = vec4(clamp(lit, 0.0, 1.0), g_MaterialDiffuseColor.a);
    v_tex0 = vec4(a_texcoord0.xy, 0.0, 0.0);
    v_tex1 = vec4(clamp(g_FogDist.x + g_FogDist.y * clip.w, 0.0, 1.0));
    return clip;
}
end
pixel
vec4 PixelMain() {
    vec4 c = texture(g_MeshTexture, v_tex0.xy) * v_color0;
    return vec4(mix(g_FogColor.rgb, c.rgb, v_tex1.x), c.a);
}
end

technique RenderSceneDungeon
pass P0
sampler g_MeshTexture MinFilter Linear
sampler g_MeshTexture MagFilter Linear
sampler g_LightmapTexture MinFilter Linear
sampler g_LightmapTexture MagFilter Linear
sampler g_LightmapTexture AddressU Clamp
sampler g_LightmapTexture AddressV Clamp
vertex
vec4 VertexMain() {
    vec4 clip = g_mWorldViewProjection * vec4(a_position.xyz, 1.0);
    v_tex0 = vec4(a_texcoord0.xy, a_texcoord1.xy);
    v_tex1 = vec4(clamp(g_FogDist.x + g_FogDist.y * clip.w, 0.0, 1.0));
    return clip;
}
end
pixel
vec4 PixelMain() {
    vec4 base = texture(g_MeshTexture, v_tex0.xy);
    vec3 c = base.rgb * texture(g_LightmapTexture, v_tex0.zw).rgb;
    return vec4(mix(g_FogColor.rgb, c, v_tex1.x), base.a);
}
end
