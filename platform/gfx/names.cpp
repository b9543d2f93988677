/*
 * Turns graphics enums and the raw 32-bit words stored for render, stage and sampler states into
 * readable text. Enum names come from constant tables indexed by the numeric value, through one
 * bounds-checked lookup. A state's word has no type of its own, so the state decides how it is
 * read: as a name, a flag, a number, a colour or the bits of a float. Flag words are joined with
 * '|' by two small helpers. Values outside a table give "?" instead of failing, so odd input can
 * still be printed.
 */
#include "platform/gfx/names.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdio>

namespace plat::gfx {
namespace {

// Takes an enum or a plain integer, so the same table serves typed values and raw state words. The
// conversion to size_t turns a negative value into a huge one, which also ends in "?". The views
// refer to string literals and remain valid for the whole run.
template <typename E, size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<size_t>(value);
    return i < N ? names[i] : std::string_view("?");
}

// Position is meaning here: entries have to follow the numeric order of RenderState. The size
// comes from kRenderStateCount, so a surplus name does not compile, but a missing one compiles and
// leaves an empty name at the end.
constexpr std::array<std::string_view, kRenderStateCount> kRenderStates = {
    "ZEnable",
    "ZWriteEnable",
    "ZFunc",
    "FillMode",
    "ShadeMode",
    "CullMode",
    "Lighting",
    "Ambient",
    "SpecularEnable",
    "NormalizeNormals",
    "LocalViewer",
    "ColorVertex",
    "DiffuseMaterialSource",
    "SpecularMaterialSource",
    "AmbientMaterialSource",
    "EmissiveMaterialSource",
    "AlphaBlendEnable",
    "SrcBlend",
    "DestBlend",
    "BlendOp",
    "BlendFactor",
    "AlphaTestEnable",
    "AlphaRef",
    "AlphaFunc",
    "TextureFactor",
    "DitherEnable",
    "Clipping",
    "ClipPlaneEnable",
    "ScissorTestEnable",
    "ColorWriteEnable",
    "FogEnable",
    "FogColor",
    "FogTableMode",
    "FogVertexMode",
    "FogStart",
    "FogEnd",
    "FogDensity",
    "RangeFogEnable",
    "StencilEnable",
    "StencilFunc",
    "StencilRef",
    "StencilMask",
    "StencilWriteMask",
    "StencilFail",
    "StencilZFail",
    "StencilPass",
    "DepthBias",
    "SlopeScaleDepthBias",
    "PointSize",
};

// Ordered by the numeric value of StageState, with the same sizing rule as kRenderStates.
constexpr std::array<std::string_view, kStageStateCount> kStageStates = {
    "ColorOp",
    "ColorArg1",
    "ColorArg2",
    "ColorArg0",
    "AlphaOp",
    "AlphaArg1",
    "AlphaArg2",
    "AlphaArg0",
    "ResultArg",
    "TexCoordIndex",
    "TextureTransformFlags",
    "BumpEnvMat00",
    "BumpEnvMat01",
    "BumpEnvMat10",
    "BumpEnvMat11",
    "BumpEnvLScale",
    "BumpEnvLOffset",
    "Constant",
};

constexpr std::array<std::string_view, kSamplerStateCount> kSamplerStates = {
    "AddressU",  "AddressV",  "AddressW",      "BorderColor", "MagFilter",
    "MinFilter", "MipFilter", "MipMapLodBias", "MaxMipLevel", "MaxAnisotropy",
};

constexpr std::array<std::string_view, kTransformCount> kTransforms = {
    "World",    "View",     "Projection", "Texture0", "Texture1", "Texture2",
    "Texture3", "Texture4", "Texture5",   "Texture6", "Texture7",
};

constexpr std::array<std::string_view, 6> kPrimitives = {
    "PointList", "LineList", "LineStrip", "TriangleList", "TriangleStrip", "TriangleFan",
};

// Indexed by Format, so a format inserted in the middle of the enum needs its name inserted at the
// same place; otherwise each later name is off by one.
constexpr std::array<std::string_view, 20> kFormats = {
    "Unknown", "A8R8G8B8", "X8R8G8B8", "R5G6B5", "X1R5G5B5", "A1R5G5B5", "A4R4G4B4",
    "A8",      "L8",       "A8L8",     "V8U8",   "DXT1",     "DXT3",     "DXT5",
    "D16",     "D24S8",    "D24X8",    "D32",    "Index16",  "Index32",
};

constexpr std::array<std::string_view, 4> kPools = {"Default", "Managed", "SystemMem", "Scratch"};
// Read both through Name(Compare) and with raw state words, so the two must share one numbering
// that starts at 0: 3 prints as "LessEqual".
constexpr std::array<std::string_view, 8> kCompares = {
    "Never", "Less", "Equal", "LessEqual", "Greater", "NotEqual", "GreaterEqual", "Always"};
// Counts from 0 as well: a raw SrcBlend word of 4 prints as "SrcAlpha" and 5 as "InvSrcAlpha".
constexpr std::array<std::string_view, 15> kBlends = {
    "Zero",        "One",          "SrcColor",        "InvSrcColor", "SrcAlpha",
    "InvSrcAlpha", "DestAlpha",    "InvDestAlpha",    "DestColor",   "InvDestColor",
    "SrcAlphaSat", "BothSrcAlpha", "BothInvSrcAlpha", "BlendFactor", "InvBlendFactor"};
constexpr std::array<std::string_view, 5> kBlendOps = {"Add", "Subtract", "RevSubtract", "Min",
                                                       "Max"};
constexpr std::array<std::string_view, 3> kCulls = {"None", "CW", "CCW"};
constexpr std::array<std::string_view, 3> kFills = {"Point", "Wireframe", "Solid"};
constexpr std::array<std::string_view, 2> kShades = {"Flat", "Gouraud"};
constexpr std::array<std::string_view, 4> kFogs = {"None", "Exp", "Exp2", "Linear"};
constexpr std::array<std::string_view, 3> kMaterialSources = {"Material", "Color1", "Color2"};
constexpr std::array<std::string_view, 8> kStencilOps = {"Keep",    "Zero",   "Replace", "IncrSat",
                                                         "DecrSat", "Invert", "Incr",    "Decr"};
// Serves Name(TextureOp) and the ColorOp and AlphaOp words alike; 3 prints as "Modulate" in both.
constexpr std::array<std::string_view, 26> kTextureOps = {
    "Disable",
    "SelectArg1",
    "SelectArg2",
    "Modulate",
    "Modulate2x",
    "Modulate4x",
    "Add",
    "AddSigned",
    "AddSigned2x",
    "Subtract",
    "AddSmooth",
    "BlendDiffuseAlpha",
    "BlendTextureAlpha",
    "BlendFactorAlpha",
    "BlendTextureAlphaPM",
    "BlendCurrentAlpha",
    "PreModulate",
    "ModulateAlphaAddColor",
    "ModulateColorAddAlpha",
    "ModulateInvAlphaAddColor",
    "ModulateInvColorAddAlpha",
    "BumpEnvMap",
    "BumpEnvMapLuminance",
    "DotProduct3",
    "MultiplyAdd",
    "Lerp",
};
constexpr std::array<std::string_view, 5> kAddresses = {"Wrap", "Mirror", "Clamp", "Border",
                                                        "MirrorOnce"};
constexpr std::array<std::string_view, 4> kFilters = {"None", "Point", "Linear", "Anisotropic"};
constexpr std::array<std::string_view, 3> kLightTypes = {"Point", "Spot", "Directional"};
// Short tags rather than full type names, in the numeric order of ResourceType.
constexpr std::array<std::string_view, kResourceTypeCount> kResourceTypes = {
    "tex", "surf", "vb", "ib", "decl", "vs", "ps", "fx", "font"};
constexpr std::array<std::string_view, 7> kResults = {
    "Ok", "Fail", "InvalidCall", "OutOfMemory", "DeviceLost", "DeviceNotReset", "WasStillDrawing"};

// The ways a render state's 32-bit word can be read. KindOf chooses one and ValueText applies it,
// so a new kind needs a case in both.
enum class ValueKind {
    Bool,
    UInt,
    Hex,
    Float,
    Color,
    Compare,
    Blend,
    BlendOp,
    Cull,
    Fill,
    Shade,
    Fog,
    MaterialSource,
    StencilOp
};

// Pairs each state with the reading of its word. It looks at the state alone and not at the value,
// so the same state is always printed in the same style.
ValueKind KindOf(RenderState state) {
    switch (state) {
        case RenderState::ZFunc:
        case RenderState::AlphaFunc:
        case RenderState::StencilFunc:
            return ValueKind::Compare;
        case RenderState::FillMode:
            return ValueKind::Fill;
        case RenderState::ShadeMode:
            return ValueKind::Shade;
        case RenderState::CullMode:
            return ValueKind::Cull;
        case RenderState::Ambient:
        case RenderState::BlendFactor:
        case RenderState::TextureFactor:
        case RenderState::FogColor:
            return ValueKind::Color;
        case RenderState::DiffuseMaterialSource:
        case RenderState::SpecularMaterialSource:
        case RenderState::AmbientMaterialSource:
        case RenderState::EmissiveMaterialSource:
            return ValueKind::MaterialSource;
        case RenderState::SrcBlend:
        case RenderState::DestBlend:
            return ValueKind::Blend;
        case RenderState::BlendOp:
            return ValueKind::BlendOp;
        case RenderState::AlphaRef:
        case RenderState::StencilRef:
            return ValueKind::UInt;
        case RenderState::ClipPlaneEnable:
        case RenderState::ColorWriteEnable:
        case RenderState::StencilMask:
        case RenderState::StencilWriteMask:
            return ValueKind::Hex;
        case RenderState::FogTableMode:
        case RenderState::FogVertexMode:
            return ValueKind::Fog;
        case RenderState::FogStart:
        case RenderState::FogEnd:
        case RenderState::FogDensity:
        case RenderState::DepthBias:
        case RenderState::SlopeScaleDepthBias:
        case RenderState::PointSize:
            return ValueKind::Float;
        case RenderState::StencilFail:
        case RenderState::StencilZFail:
        case RenderState::StencilPass:
            return ValueKind::StencilOp;
        // States without a case of their own are treated as switches, such as ZEnable or
        // FogEnable. A new state that is not a switch needs its own case, or its values 0 and 1
        // will print as "false" and "true".
        default:
            return ValueKind::Bool;
    }
}

// Formats the word once its kind is known. Named kinds go through Lookup, so a word past the end
// of its table prints as "?".
std::string ValueText(ValueKind kind, uint32_t value) {
    switch (kind) {
        case ValueKind::Bool:
            // Values other than 0 and 1 are printed as numbers, so a 2 stays visible instead of
            // being folded into "true".
            return value == 0 ? "false" : value == 1 ? "true" : std::to_string(value);
        case ValueKind::UInt:
            return std::to_string(value);
        case ValueKind::Hex: {
            // The longest result, "0x" with eight digits and the terminator, takes 11 characters.
            char buf[16];
            std::snprintf(buf, sizeof buf, "0x%X", value);
            return buf;
        }
        case ValueKind::Float:
            // The word carries the bit pattern of a float, not its numeric value, so it is
            // reinterpreted rather than converted: 0x3F800000 prints as "1". A plain cast would
            // give 1065353216.
            return FloatText(std::bit_cast<float>(value));
        case ValueKind::Color:
            return ColorText(value);
        case ValueKind::Compare:
            return std::string(Lookup(kCompares, value));
        case ValueKind::Blend:
            return std::string(Lookup(kBlends, value));
        case ValueKind::BlendOp:
            return std::string(Lookup(kBlendOps, value));
        case ValueKind::Cull:
            return std::string(Lookup(kCulls, value));
        case ValueKind::Fill:
            return std::string(Lookup(kFills, value));
        case ValueKind::Shade:
            return std::string(Lookup(kShades, value));
        case ValueKind::Fog:
            return std::string(Lookup(kFogs, value));
        case ValueKind::MaterialSource:
            return std::string(Lookup(kMaterialSources, value));
        case ValueKind::StencilOp:
            return std::string(Lookup(kStencilOps, value));
    }
    // Each listed kind returns inside the switch; this covers a value outside the enum and gives
    // the function a result on that path too.
    return std::to_string(value);
}

}  // namespace

// The overloads of Name differ just in the enum they take, so the argument's type selects the
// table and a caller cannot pair a value with the wrong one. No string is allocated.
std::string_view Name(RenderState v) {
    return Lookup(kRenderStates, v);
}
std::string_view Name(StageState v) {
    return Lookup(kStageStates, v);
}
std::string_view Name(SamplerState v) {
    return Lookup(kSamplerStates, v);
}
std::string_view Name(TransformType v) {
    return Lookup(kTransforms, v);
}
std::string_view Name(PrimitiveType v) {
    return Lookup(kPrimitives, v);
}
std::string_view Name(Format v) {
    return Lookup(kFormats, v);
}
std::string_view Name(Pool v) {
    return Lookup(kPools, v);
}
std::string_view Name(Compare v) {
    return Lookup(kCompares, v);
}
std::string_view Name(Blend v) {
    return Lookup(kBlends, v);
}
std::string_view Name(BlendOp v) {
    return Lookup(kBlendOps, v);
}
std::string_view Name(Cull v) {
    return Lookup(kCulls, v);
}
std::string_view Name(Fill v) {
    return Lookup(kFills, v);
}
std::string_view Name(Shade v) {
    return Lookup(kShades, v);
}
std::string_view Name(Fog v) {
    return Lookup(kFogs, v);
}
std::string_view Name(MaterialSource v) {
    return Lookup(kMaterialSources, v);
}
std::string_view Name(StencilOp v) {
    return Lookup(kStencilOps, v);
}
std::string_view Name(TextureOp v) {
    return Lookup(kTextureOps, v);
}
std::string_view Name(Address v) {
    return Lookup(kAddresses, v);
}
std::string_view Name(Filter v) {
    return Lookup(kFilters, v);
}
std::string_view Name(LightType v) {
    return Lookup(kLightTypes, v);
}
std::string_view Name(ResourceType v) {
    return Lookup(kResourceTypes, v);
}
std::string_view Name(Result v) {
    return Lookup(kResults, v);
}

// Unlike Name, this describes the value and not the state, so a caller wanting both has to combine
// the two.
std::string RenderStateValueText(RenderState state, uint32_t value) {
    return ValueText(KindOf(state), value);
}

// Splits the word into a source, picked out by the mask, and two independent modifier bits, giving
// text such as "Texture|Complement". A source number of 7 or more prints as "?", with the
// modifiers still appended.
std::string TextureArgText(uint32_t arg) {
    static constexpr std::array<std::string_view, 7> kSources = {
        "Diffuse", "Current", "Texture", "TFactor", "Specular", "Temp", "Constant"};
    std::string text(Lookup(kSources, arg & tex_arg::SourceMask));
    if (arg & tex_arg::Complement) {
        text += "|Complement";
    }
    if (arg & tex_arg::AlphaReplicate) {
        text += "|AlphaReplicate";
    }
    return text;
}

// Does for stage states what KindOf and ValueText do together for render states, in a single
// switch.
std::string StageStateValueText(StageState state, uint32_t value) {
    switch (state) {
        case StageState::ColorOp:
        case StageState::AlphaOp:
            return std::string(Lookup(kTextureOps, value));
        case StageState::ColorArg1:
        case StageState::ColorArg2:
        case StageState::ColorArg0:
        case StageState::AlphaArg1:
        case StageState::AlphaArg2:
        case StageState::AlphaArg0:
        // ResultArg is written with the same encoding as the arguments, so it shares their
        // formatter.
        case StageState::ResultArg:
            return TextureArgText(value);
        case StageState::TexCoordIndex: {
            // The word packs two numbers: the upper 16 bits select how coordinates are generated
            // and the lower 16 hold an index. 0x00020001 prints as "CameraSpacePosition|1". The
            // prefixes carry their own '|', and an upper half above 4 gives "?" directly followed
            // by the index.
            static constexpr std::array<std::string_view, 5> kGen = {
                "", "CameraSpaceNormal|", "CameraSpacePosition|", "CameraSpaceReflectionVector|",
                "SphereMap|"};
            return std::string(Lookup(kGen, value >> 16)) + std::to_string(value & 0xFFFF);
        }
        case StageState::TextureTransformFlags: {
            // Compared as a whole word before it is split, so that the disabled state gets its own
            // name and not a count.
            if (value == texture_transform::Disable) {
                return "Disable";
            }
            // The count and the projection flag share the word, so the count is masked out first;
            // a count of 2 with the flag set gives "Count2|Projected".
            std::string text = "Count" + std::to_string(value & texture_transform::CountMask);
            if (value & texture_transform::Projected) {
                text += "|Projected";
            }
            return text;
        }
        case StageState::Constant:
            return ColorText(value);
        // What remains are the bump matrix, scale and offset entries, whose words hold float bits.
        // A state added later also ends up here unless it gets its own case.
        default:
            return FloatText(std::bit_cast<float>(value));
    }
}

// The sampler counterpart of StageStateValueText; here the fallback is a plain integer, not a
// float.
std::string SamplerStateValueText(SamplerState state, uint32_t value) {
    switch (state) {
        case SamplerState::AddressU:
        case SamplerState::AddressV:
        case SamplerState::AddressW:
            return std::string(Lookup(kAddresses, value));
        case SamplerState::BorderColor:
            return ColorText(value);
        case SamplerState::MagFilter:
        case SamplerState::MinFilter:
        case SamplerState::MipFilter:
            return std::string(Lookup(kFilters, value));
        case SamplerState::MipMapLodBias:
            // This bias is stored as float bits, so printing it as an integer would show the bit
            // pattern.
            return FloatText(std::bit_cast<float>(value));
        // Takes in MaxMipLevel and MaxAnisotropy, which are ordinary counts.
        default:
            return std::to_string(value);
    }
}

namespace {

// The separator goes in front of a part, and only when text is already there, so the result
// neither starts nor ends with '|'.
void AddPart(std::string& text, std::string_view part) {
    if (!text.empty()) {
        text += '|';
    }
    text += part;
}

// Names appear in table order, not bit order. The test is for a nonzero overlap, so an entry with
// several bits would match when just one of them is set.
void AddFlagNames(std::string& text, uint32_t value, std::span<const FlagName> names) {
    for (const FlagName& flag : names) {
        if (value & flag.bit) {
            AddPart(text, flag.name);
        }
    }
}

}  // namespace

std::string FlagsText(uint32_t value, std::span<const FlagName> names) {
    std::string text;
    AddFlagNames(text, value, names);
    // An empty result would be hard to see in a line of output, so "0" stands for no listed flag
    // being set.
    return text.empty() ? "0" : text;
}

// Builds the text in three steps: named flags, the texture count, then leftover bits. A word with
// position, normal and one texture set gives "Xyz|Normal|Tex1".
std::string FvfText(uint32_t value) {
    static constexpr FlagName kFlags[] = {
        {fvf::Xyz, "Xyz"},     {fvf::XyzRhw, "XyzRhw"},   {fvf::Normal, "Normal"},
        {fvf::PSize, "PSize"}, {fvf::Diffuse, "Diffuse"}, {fvf::Specular, "Specular"},
    };
    std::string text;
    AddFlagNames(text, value, kFlags);
    // The texture count is a small number inside the word, not a flag, so it is shifted down
    // first; a count of 0 adds nothing.
    if (const uint32_t tex = (value & fvf::TexMask) >> fvf::TexShift) {
        AddPart(text, "Tex" + std::to_string(tex));
    }
    // Bits outside KnownBits are gathered into one hex part, so an unexpected bit shows up in the
    // text instead of vanishing.
    if (const uint32_t unknown = value & ~fvf::KnownBits) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X", unknown);
        AddPart(text, buf);
    }
    return text.empty() ? "0" : text;
}

std::string UsageText(uint32_t value) {
    static constexpr FlagName kFlags[] = {
        {usage::RenderTarget, "RenderTarget"},   {usage::DepthStencil, "DepthStencil"},
        {usage::WriteOnly, "WriteOnly"},         {usage::Dynamic, "Dynamic"},
        {usage::AutoGenMipmap, "AutoGenMipmap"},
    };
    return FlagsText(value, kFlags);
}

// Without a given precision, std::to_chars writes the shortest text that reads back as the same
// float, so 0.1f gives "0.1", and the locale has no influence on the decimal point. It adds no
// terminator, which is why the string is built from the two pointers.
std::string FloatText(float value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// Pads to eight digits so that colours line up and leading zeros are kept: 0xFF prints as
// "000000FF", without a "0x".
std::string ColorText(Color color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", color);
    return buf;
}

// Writes the matrix on one line, row by row; the identity gives
// "[1,0,0,0|0,1,0,0|0,0,1,0|0,0,0,1]".
std::string MatrixText(const Matrix& m) {
    std::string text = "[";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            text += FloatText(m.m[r][c]);
            // Picks what follows the number: a comma inside a row, '|' after the first three rows
            // and the closing bracket after the last element.
            text += c < 3 ? "," : r < 3 ? "|" : "]";
        }
    }
    return text;
}

}  // namespace plat::gfx
