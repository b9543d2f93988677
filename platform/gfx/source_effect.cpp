/*
 * Turns a parsed effect file into an IEffect whose passes run GLSL shaders. For each stage, LayOut
 * packs the parameters it uses into constant registers and writes #define lines that tie their
 * names to those registers; Glsl puts these in front of the common and stage code, and the result
 * is registered as the rewrite of a generated text from which the device makes the shader.
 * Afterwards the setters change only stored floats and texture references, which Send copies to
 * the device from BeginPass or CommitChanges. Calls must run Begin, BeginPass, EndPass, End, with
 * draws inside a pass.
 */
#include "platform/gfx/source_effect.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gfx/shader_rewrite.h"

namespace plat::gfx {
namespace {

// These match the sizes of vs_c and ps_c that a rewrite may read; LayOut refuses a stage that
// needs more.
constexpr uint32_t kVertexRegisters = 256;
constexpr uint32_t kPixelRegisters = 32;

bool IsWordChar(char c) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether the code names the identifier as a whole word.
bool Mentions(std::string_view code, std::string_view name) {
    // A partial hit must not end the search. Looking for "Tint" in "TintColor * Tint", the hit at
    // 0 is rejected because a C follows it, and the one at 12 is accepted.
    for (size_t at = code.find(name); at != std::string_view::npos; at = code.find(name, at + 1)) {
        const bool before = at > 0 && IsWordChar(code[at - 1]);
        const bool after = at + name.size() < code.size() && IsWordChar(code[at + name.size()]);
        if (!before && !after) {
            return true;
        }
    }
    return false;
}

std::string N(uint32_t v) {
    return std::to_string(v);
}

// The GLSL expression a parameter stands for at register r of the bank.
std::string Binding(const EffectParam& p, const std::string& bank, uint32_t r, uint32_t unit) {
    auto reg = [&](uint32_t i) { return bank + "[" + N(r + i) + "]"; };
    if (p.type == EffectParamType::Texture) {
        return "s" + N(unit);
    }
    // An array becomes the parameter list and body of a function-like macro, so the shader writes
    // Name(i), not Name[i]. Types other than Float4 are read as matrices of four registers: with r
    // = 8, element 2 starts at 8 + 4 * 2 = 16 and ends at 19.
    if (p.arrayCount != 0) {
        if (p.type == EffectParamType::Float4) {
            return "(i) " + bank + "[" + N(r) + " + int(i)]";
        }
        const std::string at = bank + "[" + N(r) + " + 4 * int(i)";
        return "(i) mat4(" + at + "], " + at + " + 1], " + at + " + 2], " + at + " + 3])";
    }
    switch (p.type) {
        // Bool and Int travel as floats, because SetBool and SetInt store them that way, so the
        // expression converts them back.
        case EffectParamType::Bool:
            return "(" + reg(0) + ".x != 0.0)";
        case EffectParamType::Int:
            return "int(" + reg(0) + ".x)";
        case EffectParamType::Float:
            return reg(0) + ".x";
        case EffectParamType::Float2:
            return reg(0) + ".xy";
        case EffectParamType::Float3:
            return reg(0) + ".xyz";
        case EffectParamType::Float4x4:
            // Each register becomes a column of the mat4, while SetMatrix stores m[0], m[1] and so
            // on one after another. The row-vector product v * M is therefore written M * v in the
            // GLSL.
            return "mat4(" + reg(0) + ", " + reg(1) + ", " + reg(2) + ", " + reg(3) + ")";
        default:
            return reg(0);
    }
}

// Where each parameter lives in one stage: its first register (or ~0u when the stage does
// not use it).
struct StageLayout {
    std::vector<uint32_t> registers;
    // Registers are packed from 0 without gaps, so this is both the next free one and the count
    // SendBank uploads.
    uint32_t used = 0;
};

bool LayOut(const EffectFile& file, const EffectPass& pass, bool vertex, StageLayout& layout,
            std::string& defines, std::string* errors) {
    const std::string_view code = vertex ? pass.vertex.code : pass.pixel.code;
    const uint32_t limit = vertex ? kVertexRegisters : kPixelRegisters;
    const std::string bank = vertex ? "vs_c" : "ps_c";
    // The marker cannot be 0, since register 0 is a real place.
    layout.registers.assign(file.params.size(), ~0u);
    uint32_t unit = 0;
    for (size_t i = 0; i < file.params.size(); ++i) {
        const EffectParam& p = file.params[i];
        // The common code is put into both stages, so a name found there needs a register in each
        // of them.
        const bool used = Mentions(code, p.name) || Mentions(file.common.code, p.name);
        if (p.type == EffectParamType::Texture) {
            if (used) {
                defines += "#define " + p.name + " " + Binding(p, bank, 0, unit) + "\n";
            }
            // A texture takes a unit even when this stage ignores it, so both stages, UnitOf and
            // Send agree on the numbers. With textures A and B and only B used, B is still s1.
            ++unit;
            continue;
        }
        if (!used) {
            continue;
        }
        // With 30 registers used in a pixel stage, a parameter needing 4 would make 34, which is
        // over 32 and fails the pass.
        if (layout.used + p.Registers() > limit) {
            if (errors != nullptr) {
                *errors = "pass " + pass.name + ": the " + (vertex ? "vertex" : "pixel") +
                          " stage's parameters need more than " + N(limit) + " registers";
            }
            return false;
        }
        layout.registers[i] = layout.used;
        // An array gets no space after its name, because the preprocessor sees a macro parameter
        // only when the bracket follows directly: "#define Bones(i) vs_c[8 + int(i)]".
        defines += "#define " + p.name + (p.arrayCount != 0 ? "" : " ") +
                   Binding(p, bank, layout.used, 0) + "\n";
        layout.used += p.Registers();
    }
    return true;
}

std::string Glsl(const EffectFile& file, const EffectPass& pass, bool vertex,
                 const std::string& defines) {
    std::string glsl = defines;
    if (!file.common.code.empty()) {
        // The #line directives make compile messages count from the effect file's lines instead of
        // from the joined text with its defines.
        glsl += "#line " + N(file.common.line) + "\n" + file.common.code;
    }
    const EffectStage& stage = vertex ? pass.vertex : pass.pixel;
    glsl += "#line " + N(stage.line) + "\n" + stage.code;
    return glsl;
}

struct PassObjects {
    Ref<IVertexShader> vertex;
    Ref<IPixelShader> pixel;
    StageLayout vertexLayout, pixelLayout;
};

// Shared by every effect in the process and atomic, so effects made on two threads get different
// ids.
std::atomic<uint32_t> g_nextId{1};

// The values, the textures and each layout's registers run parallel to file_.params, so one index
// serves them all. An open pass is pass_ >= 0, which happens only while begun_ is set.
class SourceEffect final : public IEffect {
public:
    SourceEffect(IDevice* device, const EffectFile& file)
        : device_(Ref<IDevice>::Share(device)), file_(file), id_(g_nextId++) {
        for (const EffectParam& p : file_.params) {
            // The length of the defaults fixes how many floats a setter can ever write, since
            // Store does not grow a value.
            values_.push_back(p.defaults);
        }
        textures_.resize(file_.params.size());
    }

    // EffectFromFile fills this in the order of file_.techniques, because Objects indexes both
    // with the same numbers.
    std::vector<std::vector<PassObjects>> passes;  // by technique, then pass

    ResourceType Type() const override { return ResourceType::Effect; }
    uint32_t Id() const override { return id_; }
    void SetDebugName(std::string_view name) override { name_ = name; }
    const std::string& DebugName() const override { return name_; }

    EffectHandle GetParameterByName(std::string_view name) override {
        for (size_t i = 0; i < file_.params.size(); ++i) {
            if (file_.params[i].name == name) {
                return static_cast<EffectHandle>(i + 1);
            }
        }
        return 0;
    }
    EffectHandle GetTechniqueByName(std::string_view name) override {
        for (size_t i = 0; i < file_.techniques.size(); ++i) {
            if (file_.techniques[i].name == name) {
                return TechniqueHandle(i);
            }
        }
        return 0;
    }
    Result SetTechnique(EffectHandle technique) override {
        // Refused between Begin and End: Technique and Objects look up technique_ on every call,
        // and an open pass number might not exist in another technique.
        if (TechniqueIndex(technique) < 0 || begun_) {
            return Result::InvalidCall;
        }
        technique_ = technique;
        return Result::Ok;
    }
    EffectHandle GetCurrentTechnique() const override { return technique_; }

    Result SetBool(EffectHandle p, bool v) override {
        const float f = v ? 1.0f : 0.0f;
        return Store(p, &f, 1);
    }
    Result SetInt(EffectHandle p, int32_t v) override {
        const auto f = static_cast<float>(v);
        return Store(p, &f, 1);
    }
    Result SetFloat(EffectHandle p, float v) override { return Store(p, &v, 1); }
    Result SetFloatArray(EffectHandle p, std::span<const float> v) override {
        return Store(p, v.data(), v.size());
    }
    Result SetVector(EffectHandle p, const math::Vec4& v) override {
        const float f[4] = {v.x, v.y, v.z, v.w};
        return Store(p, f, 4);
    }
    Result SetMatrix(EffectHandle p, const Matrix& m) override { return Store(p, &m.m[0][0], 16); }
    Result SetMatrixArray(EffectHandle p, std::span<const Matrix> ms) override {
        std::vector<float> f(ms.size() * 16);
        for (size_t i = 0; i < ms.size(); ++i) {
            std::memcpy(f.data() + i * 16, &ms[i].m[0][0], sizeof(float) * 16);
        }
        return Store(p, f.data(), f.size());
    }
    Result SetTexture(EffectHandle p, ITexture* texture) override {
        const int i = ParamIndex(p);
        if (i < 0 || file_.params[static_cast<size_t>(i)].type != EffectParamType::Texture) {
            return Result::InvalidCall;
        }
        // The effect holds its own reference until another texture or null replaces it. The device
        // sees the change at the next Send.
        textures_[static_cast<size_t>(i)] = Ref<ITexture>::Share(texture);
        dirty_ = true;
        return Result::Ok;
    }
    Result SetValue(EffectHandle p, std::span<const uint8_t> bytes) override {
        // Only whole floats count: 18 bytes give 4 floats and the last 2 bytes are dropped.
        std::vector<float> f(bytes.size() / sizeof(float));
        if (!f.empty()) {
            std::memcpy(f.data(), bytes.data(), f.size() * sizeof(float));
        }
        return Store(p, f.data(), f.size());
    }

    Result Begin(uint32_t* passCount, uint32_t) override {
        if (begun_ || file_.techniques.empty()) {
            return Result::InvalidCall;
        }
        // With no technique chosen, the first one is taken and stays current after End.
        if (technique_ == 0) {
            technique_ = TechniqueHandle(0);
        }
        begun_ = true;
        if (passCount != nullptr) {
            *passCount = static_cast<uint32_t>(Technique().passes.size());
        }
        return Result::Ok;
    }
    Result BeginPass(uint32_t pass) override {
        if (!begun_ || pass_ >= 0 || pass >= Technique().passes.size() || lost_) {
            return Result::InvalidCall;
        }
        // Must be set before Objects and Send, which use it to find the pass's shaders and
        // layouts.
        pass_ = static_cast<int>(pass);
        const EffectPass& p = Technique().passes[pass];
        for (const EffectRenderStateSet& s : p.renderStates) {
            device_->SetRenderState(s.state, s.value);
        }
        for (const EffectSamplerStateSet& s : p.samplerStates) {
            // The file names a sampler by its texture's parameter index, which UnitOf turns into
            // the unit the GLSL reads.
            device_->SetSamplerState(UnitOf(s.texture), s.state, s.value);
        }
        const PassObjects& objects = Objects();
        device_->SetVertexShader(objects.vertex.Get());
        device_->SetPixelShader(objects.pixel.Get());
        // Sent even when no value changed, because each pass packs its registers differently and
        // the previous pass's constants would be read wrongly.
        Send();
        return Result::Ok;
    }
    Result CommitChanges() override {
        if (pass_ < 0) {
            return Result::InvalidCall;
        }
        // Without a change since the last Send, the device already holds these values.
        if (dirty_) {
            Send();
        }
        return Result::Ok;
    }
    Result EndPass() override {
        if (pass_ < 0) {
            return Result::InvalidCall;
        }
        // The shaders stay bound here; the next BeginPass replaces them or End unbinds them.
        pass_ = -1;
        return Result::Ok;
    }
    Result End() override {
        if (!begun_) {
            return Result::InvalidCall;
        }
        begun_ = false;
        // Also closes a pass that was left open, so the next Begin can start a pass again.
        pass_ = -1;
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        return Result::Ok;
    }

    // The shaders and values live in the managed pool: nothing is lost with the device, but
    // no pass begins in between.
    void OnLostDevice() override { lost_ = true; }
    void OnResetDevice() override { lost_ = false; }

private:
    EffectHandle TechniqueHandle(size_t i) const {
        // Technique handles follow the parameter handles in one range, so neither kind passes for
        // the other. With 5 parameters, those are 1 to 5 and the first technique is 6.
        return static_cast<EffectHandle>(file_.params.size() + 1 + i);
    }
    int TechniqueIndex(EffectHandle h) const {
        const size_t first = file_.params.size() + 1;
        return h >= first && h < first + file_.techniques.size() ? static_cast<int>(h - first) : -1;
    }
    int ParamIndex(EffectHandle h) const {
        return h >= 1 && h <= file_.params.size() ? static_cast<int>(h - 1) : -1;
    }
    const EffectTechnique& Technique() const {
        // Needs a valid technique_, which Begin ensures by picking one when none is set.
        return file_.techniques[static_cast<size_t>(TechniqueIndex(technique_))];
    }
    const PassObjects& Objects() const {
        // Valid only inside a pass, since pass_ is -1 otherwise.
        return passes[static_cast<size_t>(TechniqueIndex(technique_))][static_cast<size_t>(pass_)];
    }
    uint32_t UnitOf(uint32_t textureParam) const {
        uint32_t unit = 0;
        for (uint32_t i = 0; i < textureParam; ++i) {
            // Counts the textures before this one: for the types Texture, Float4, Texture, index 2
            // gives unit 1.
            unit += file_.params[i].type == EffectParamType::Texture ? 1 : 0;
        }
        return unit;
    }

    // Numbers go into the parameter's registers from the start; what does not fit is left out.
    Result Store(EffectHandle h, const float* f, size_t count) {
        const int i = ParamIndex(h);
        if (i < 0 || file_.params[static_cast<size_t>(i)].type == EffectParamType::Texture) {
            return Result::InvalidCall;
        }
        std::vector<float>& v = values_[static_cast<size_t>(i)];
        // A short write leaves the rest as it was: 2 numbers into a value of 16 change the first 2
        // only.
        const size_t n = std::min(count, v.size());
        if (n != 0) {
            std::memcpy(v.data(), f, n * sizeof(float));
        }
        dirty_ = true;
        return Result::Ok;
    }

    void SendBank(const StageLayout& layout, bool vertex) {
        if (layout.used == 0) {
            return;
        }
        // Four floats per register, zeroed first. A value of three floats at register 2 fills
        // positions 8 to 10 and leaves 11 at 0. No value may be longer than its registers, or it
        // would run into the next parameter's.
        std::vector<float> bank(layout.used * 4u);
        for (size_t i = 0; i < file_.params.size(); ++i) {
            if (layout.registers[i] != ~0u) {
                const std::vector<float>& v = values_[i];
                std::copy(v.begin(), v.end(), bank.begin() + layout.registers[i] * 4);
            }
        }
        if (vertex) {
            device_->SetVertexShaderConstantF(0, bank);
        } else {
            device_->SetPixelShaderConstantF(0, bank);
        }
    }

    void Send() {
        const PassObjects& objects = Objects();
        SendBank(objects.vertexLayout, true);
        SendBank(objects.pixelLayout, false);
        uint32_t unit = 0;
        for (size_t i = 0; i < file_.params.size(); ++i) {
            if (file_.params[i].type == EffectParamType::Texture) {
                // Every texture parameter is bound, used by the pass or not, and one never set
                // binds null, so no earlier texture stays on these units.
                device_->SetTexture(unit++, textures_[i].Get());
            }
        }
        dirty_ = false;
    }

    Ref<IDevice> device_;
    EffectFile file_;
    uint32_t id_;
    std::string name_;
    std::vector<std::vector<float>> values_;
    std::vector<Ref<ITexture>> textures_;
    EffectHandle technique_ = 0;
    bool begun_ = false;
    int pass_ = -1;
    bool dirty_ = false;
    bool lost_ = false;
};

// A text of its own for the stage's GLSL: the rewrite is found by it.
std::string StageText(bool vertex, const std::string& glsl) {
    // The first line has the form of a shader version and the second is an assembly comment. Equal
    // GLSL gives an equal text, so registering it again just stores the same rewrite.
    return std::string(vertex ? "vs_2_0" : "ps_2_0") + "\n// effect stage " +
           std::to_string(std::hash<std::string>{}(glsl)) + " " + std::to_string(glsl.size());
}

}  // namespace

// Gives the same GLSL that EffectFromFile builds for the stage, but needs no device. The result is
// empty when the parameters do not fit.
std::string StageGlsl(const EffectFile& file, const EffectPass& pass, bool vertex,
                      std::string* errors) {
    StageLayout layout;
    std::string defines;
    if (!LayOut(file, pass, vertex, layout, defines, errors)) {
        return {};
    }
    return Glsl(file, pass, vertex, defines);
}

Ref<IEffect> EffectFromFile(IDevice* device, const EffectFile& file, std::string_view name,
                            std::string* errors) {
    if (device == nullptr) {
        if (errors != nullptr) {
            *errors = std::string(name) + ": no device";
        }
        return nullptr;
    }
    // Adopt takes the reference the object is born with, so each early return below destroys the
    // half-built effect with the shaders made so far.
    auto effect = Ref<SourceEffect>::Adopt(new SourceEffect(device, file));
    effect->SetDebugName(name);
    for (const EffectTechnique& technique : file.techniques) {
        std::vector<PassObjects>& objects = effect->passes.emplace_back();
        for (const EffectPass& pass : technique.passes) {
            PassObjects& o = objects.emplace_back();
            std::string vertexDefines, pixelDefines, what;
            // The second layout is skipped when the first fails, so the message is about the stage
            // that failed.
            if (!LayOut(file, pass, true, o.vertexLayout, vertexDefines, &what) ||
                !LayOut(file, pass, false, o.pixelLayout, pixelDefines, &what)) {
                if (errors != nullptr) {
                    *errors = std::string(name) + "(" + N(pass.line) + "): " + what;
                }
                return nullptr;
            }
            const std::string vs = Glsl(file, pass, true, vertexDefines);
            const std::string ps = Glsl(file, pass, false, pixelDefines);
            const std::string vsText = StageText(true, vs);
            const std::string psText = StageText(false, ps);
            // Both rewrites must be registered before the shaders are created, because a backend
            // that cannot run assembly finds the GLSL by this text.
            RegisterShaderRewrite(vsText, vs);
            RegisterShaderRewrite(psText, ps);
            o.vertex = device->CreateVertexShader(vsText, &what);
            // The pixel shader is not tried after a vertex failure, which keeps the vertex stage's
            // message in what.
            if (o.vertex) {
                o.pixel = device->CreatePixelShader(psText, &what);
            }
            if (!o.vertex || !o.pixel) {
                if (errors != nullptr) {
                    *errors = std::string(name) + "(" + N(pass.line) + "): the " +
                              (o.vertex ? "pixel" : "vertex") + " stage of pass " + pass.name +
                              " of technique " + technique.name + " does not compile: " + what;
                }
                return nullptr;
            }
        }
    }
    // The conversion adds a reference and the local drops its own on return, so the caller ends up
    // with the only one.
    return Ref<IEffect>(effect);
}

}  // namespace plat::gfx
