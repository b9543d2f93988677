/*
 * Records effect calls and hands out made-up handles in place of a real shader effect. A lookup
 * turns a name into a handle, a setter turns the handle back into its name, and Store then logs
 * the call and keeps the value as floats. The scoped compiler installs a hook that builds these
 * effects, so code under test gets them from an ordinary compile while the test reads the same
 * objects from the compiled list.
 */
#include "tests/support/recording_effect.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/effect_compiler.h"

namespace velmor::test {

using plat::gfx::EffectHandle;
using plat::gfx::Result;

// The space in the prefix keeps "settechnique" lines out.
std::vector<std::string> RecordingEffect::Sets() const {
    std::vector<std::string> out;
    for (const std::string& line : calls) {
        if (line.rfind("set ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// Parameters and techniques share one table: the first new name gets handle 1, the second 2, and a
// known name gets its old handle back. Handle 0 stays free to mean not found.
EffectHandle RecordingEffect::Handle(std::string_view name) {
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name) {
            return static_cast<EffectHandle>(i + 1);
        }
    }
    m_names.emplace_back(name);
    return static_cast<EffectHandle>(m_names.size());
}

std::string RecordingEffect::NameOf(EffectHandle handle, std::string_view what) {
    if (handle == 0 || handle > m_names.size()) {
        calls.push_back("refused " + std::string(what));
        return {};
    }
    return m_names[handle - 1];
}

// The lookup is logged before the declared check, so a test also sees the names that were asked
// for and not found.
EffectHandle RecordingEffect::GetParameterByName(std::string_view name) {
    calls.push_back("param " + std::string(name));
    lookups.emplace_back(name);
    if (!declared.empty() && std::find(declared.begin(), declared.end(), name) == declared.end()) {
        return 0;
    }
    return Handle(name);
}

EffectHandle RecordingEffect::GetTechniqueByName(std::string_view name) {
    calls.push_back("technique " + std::string(name));
    return Handle(name);
}

// A refused handle leaves the current technique as it was.
Result RecordingEffect::SetTechnique(EffectHandle technique) {
    const std::string name = NameOf(technique, "settechnique");
    if (name.empty()) {
        return Result::InvalidCall;
    }
    m_technique = technique;
    calls.push_back("settechnique " + name);
    return Result::Ok;
}

Result RecordingEffect::Store(EffectHandle p, std::vector<float> floats) {
    const std::string name = NameOf(p, "set");
    if (name.empty()) {
        return Result::InvalidCall;
    }
    calls.push_back("set " + name);
    values[name] = std::move(floats);
    return Result::Ok;
}

Result RecordingEffect::SetBool(EffectHandle p, bool value) {
    return Store(p, {value ? 1.0f : 0.0f});
}
Result RecordingEffect::SetInt(EffectHandle p, int32_t value) {
    return Store(p, {static_cast<float>(value)});
}
Result RecordingEffect::SetFloat(EffectHandle p, float value) {
    return Store(p, {value});
}
Result RecordingEffect::SetFloatArray(EffectHandle p, std::span<const float> floats) {
    return Store(p, std::vector<float>(floats.begin(), floats.end()));
}
Result RecordingEffect::SetVector(EffectHandle p, const plat::math::Vec4& v) {
    return Store(p, {v.x, v.y, v.z, v.w});
}
Result RecordingEffect::SetMatrix(EffectHandle p, const plat::gfx::Matrix& m) {
    std::vector<float> floats(16);
    std::memcpy(floats.data(), &m.m[0][0], sizeof(float) * 16);
    return Store(p, std::move(floats));
}
// The matrices are laid end to end, so 3 of them give 48 floats. Their count is kept only after
// Store has accepted the handle, which also makes the index p - 1 valid.
Result RecordingEffect::SetMatrixArray(EffectHandle p, std::span<const plat::gfx::Matrix> ms) {
    std::vector<float> floats(16 * ms.size());
    if (!ms.empty()) {
        std::memcpy(floats.data(), ms.data(), sizeof(float) * floats.size());
    }
    const Result r = Store(p, std::move(floats));
    if (r == Result::Ok) {
        matrixCounts[m_names[p - 1]] = ms.size();
    }
    return r;
}
// Stores no floats, so the name also gets an empty entry in values; the pointer goes to textures.
Result RecordingEffect::SetTexture(EffectHandle p, plat::gfx::ITexture* texture) {
    const Result r = Store(p, {});
    if (r == Result::Ok) {
        textures[m_names[p - 1]] = texture;
    }
    return r;
}
// Keeps whole floats only: 18 bytes give 4 floats and the last 2 bytes are dropped.
Result RecordingEffect::SetValue(EffectHandle p, std::span<const uint8_t> bytes) {
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return Store(p, std::move(floats));
}

Result RecordingEffect::Begin(uint32_t* passCount, uint32_t) {
    calls.push_back("begin");
    if (passCount != nullptr) {
        *passCount = m_passCount;
    }
    return Result::Ok;
}
// The line is written even for a pass out of range: with one pass, 0 is accepted and 1 gives
// InvalidCall.
Result RecordingEffect::BeginPass(uint32_t pass) {
    calls.push_back("pass " + std::to_string(pass));
    return pass < m_passCount ? Result::Ok : Result::InvalidCall;
}
Result RecordingEffect::CommitChanges() {
    calls.push_back("commit");
    return Result::Ok;
}
Result RecordingEffect::EndPass() {
    calls.push_back("endpass");
    return Result::Ok;
}
Result RecordingEffect::End() {
    calls.push_back("end");
    return Result::Ok;
}

// The hook reads failures and declared at each compile, so a test may change them between
// compiles; an effect already made keeps the declared list it was given.
ScopedEffectCompiler::ScopedEffectCompiler(uint32_t passCount) {
    plat::gfx::SetEffectCompiler(
        [this, passCount](plat::gfx::IDevice*, std::string_view source, std::string* errors) {
            sources.emplace_back(source);
            if (failures > 0) {
                --failures;
                if (errors != nullptr) {
                    *errors = "error X3000: syntax error";
                }
                return plat::gfx::Ref<plat::gfx::IEffect>();
            }
            auto effect = plat::gfx::Ref<RecordingEffect>::Adopt(new RecordingEffect(passCount));
            effect->declared = declared;
            compiled.push_back(effect);
            return plat::gfx::Ref<plat::gfx::IEffect>(effect);
        });
}

// The hook holds a pointer to this object, so it has to be taken out before the members go.
ScopedEffectCompiler::~ScopedEffectCompiler() {
    plat::gfx::SetEffectCompiler({});
}

}  // namespace velmor::test
