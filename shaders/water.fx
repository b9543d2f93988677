velmor-effect 1
# The field's water: a surface rippled by two scrolling layers of a bump map (texture0, its
# red and green holding the slope around 0.5), showing the reflection texture (texture1, the
# mirrored scene as the screen sees it) through a Fresnel term over a colour that runs from
# deep (looking straight down) to shallow (grazing).

param float4x4 WorldViewProj = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
param float4x4 g_World = 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
param texture texture0
param texture texture1
param float3 eyePosition = 0 100 0
param float time = 0
param float2 textureScale = 0.02 0.02
param float waveFreq = 0.05
param float waveAmp = 0.5
param float BumpScale = 0.2
param float2 bumpSpeed = 0.015 0.005
param float4 deepColor = 0.0 0.12 0.22 1.0
param float4 shallowColor = 0.1 0.45 0.5 1.0
param float waterAmount = 1.0
param float4 reflectionColor = 1.0 1.0 1.0 1.0
param float reflectionAmount = 1.0
param float reflectionBlur = 0.02
param float fresnelPower = 4.0
param float fresnelBias = 0.02
param float hdrMultiplier = 1.0
param float LightBlendWeight = 0.3
param float SpecularPower = 64.0
param float3 LightDirection = 0.5 -0.5 0.7

technique Water
pass P0
state CullMode None
state Lighting false
sampler texture0 AddressU Wrap
sampler texture0 AddressV Wrap
sampler texture0 MinFilter Linear
sampler texture0 MagFilter Linear
sampler texture1 AddressU Clamp
sampler texture1 AddressV Clamp
sampler texture1 MinFilter Linear
sampler texture1 MagFilter Linear
vertex
vec4 VertexMain() {
    vec4 p = vec4(a_position.xyz, 1.0);
    // Two crossing swells move the surface up and down.
    p.y += waveAmp * (sin(waveFreq * p.x + time) + sin(waveFreq * 0.7 * p.z + time * 1.3)) * 0.5;
    vec4 world = g_World * p;
    vec4 clip = WorldViewProj * p;
    vec2 uv = a_texcoord0.xy * textureScale;
    v_tex0 = vec4(uv + time * bumpSpeed, uv * 2.0 - time * bumpSpeed * 1.7);
    // Where the surface lies on the screen, divided per pixel: the reflection is captured
    // from the mirrored camera with the same projection.
    v_tex1 = vec4((clip.w + clip.x) * 0.5, (clip.w - clip.y) * 0.5, 0.0, clip.w);
    v_tex2 = vec4(eyePosition - world.xyz, 0.0);
    return clip;
}
end
pixel
vec4 PixelMain() {
    vec2 slope = (texture(texture0, v_tex0.xy).xy + texture(texture0, v_tex0.zw).xy - 1.0)
                 * BumpScale;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 toEye = length(v_tex2.xyz) > 0.0 ? normalize(v_tex2.xyz) : vec3(0.0, 1.0, 0.0);
    float facing = 1.0 - max(dot(toEye, n), 0.0);
    float fresnel = clamp(fresnelBias + (1.0 - fresnelBias) * pow(facing, fresnelPower), 0.0, 1.0);
    vec4 water = mix(deepColor, shallowColor, facing) * waterAmount;
    vec2 at = (v_tex1.w != 0.0 ? v_tex1.xy / v_tex1.w : v_tex1.xy) + slope * reflectionBlur;
    vec4 reflection = texture(texture1, at) * reflectionColor * hdrMultiplier;
    vec3 light = length(LightDirection) > 0.0 ? -normalize(LightDirection) : vec3(0.0, 1.0, 0.0);
    float specular = pow(max(dot(reflect(-toEye, n), light), 0.0), SpecularPower) *
                     LightBlendWeight;
    vec3 color = mix(water.rgb, reflection.rgb * reflectionAmount, fresnel) + vec3(specular);
    return vec4(clamp(color, 0.0, 1.0), mix(water.a, 1.0, fresnel));
}
end
