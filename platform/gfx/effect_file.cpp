// Reader of the client's own effect files.
//
// The format is line based. Outside code blocks a line is blank, a comment (its first
// non-blank characters are "#" or "//") or one statement of words separated by blanks:
//
//   velmor-effect 1                     the first statement: signature and version
//   param <type> <name> [= <numbers>]   a top-level parameter; types bool, int, float, float2,
//                                       float3, float4, float4x4, texture; "float4[N]" and
//                                       "float4x4[N]" are arrays (1 <= N <= 64, no default).
//                                       A default gives every component (16 for a matrix, in
//                                       row order); missing defaults are zero.
//   common                              GLSL 3.30 shared by both stages of every pass,
//   ...                                 up to a line that is "end" alone
//   end
//   technique <name>
//   pass <name>                         a pass of the technique above
//   state <render state> <value>        set on the device when the pass begins; names and
//                                       values as the device prints them ("AlphaBlendEnable
//                                       true", "SrcBlend SrcAlpha", "TextureFactor F0000000")
//   sampler <texture> <state> <value>   a sampler state of the unit the texture is bound to
//   vertex ... end                      the pass's vertex stage (GLSL, see below)
//   pixel ... end                       the pass's pixel stage
//
// A vertex stage defines `vec4 VertexMain()` returning the clip-space position as the device's
// transforms give it (depth 0..1); it reads the attributes a_position, a_normal, a_color0,
// a_color1, a_texcoord0..7, a_blendweight, a_blendindices and writes v_color0, v_color1 and
// v_tex0..v_tex3. A pixel stage defines `vec4 PixelMain()` reading those. Both read the
// parameters by their names: floats, vectors and `bool`/`int` as such, a float4x4 as a mat4 M
// for which `M * v` is the row vector v times the matrix as the device stores it, array
// elements as `name(i)`, a texture as a sampler2D. Names must not start with "a_", "v_", "u_",
// "gl_" or "s" and a digit, nor be "vs_c" or "ps_c".
//
// Every technique has at least one pass and every pass both stages. Names are unique in their
// kind; at most 128 parameters, 8 textures, 32 techniques and 16 passes per technique.
#include "platform/gfx/effect_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/names.h"

namespace plat::gfx {
namespace {

constexpr std::string_view kSignature = "velmor-effect";

// The line counts from 1; 0 stands for a fault of the whole text, such as its size.
struct Fault {
    uint32_t line;
    std::string what;
};

// Dropping '\r' as well lets files with CRLF line ends read like those with LF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The words are views into the text behind s and must not outlive it. Runs of blanks give no empty
// words.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) {
            ++i;
        }
        const size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(s.substr(start, i - start));
        }
    }
    return words;
}

// Expects a trimmed line; a blank one counts as a comment too, so callers skip both with one test.
bool IsComment(std::string_view line) {
    return line.empty() || line.front() == '#' || line.substr(0, 2) == "//";
}

// The casts to unsigned char matter because the character functions are undefined for negative
// char values, which bytes above 127 can be.
bool IsIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 64 || std::isdigit(static_cast<unsigned char>(s[0]))) {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Refuses "s0" and also "s2x", since only the first two characters are looked at, while "s" and
// "size" pass.
bool IsReservedName(std::string_view s) {
    for (std::string_view prefix : {"a_", "v_", "u_", "gl_"}) {
        if (s.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    if (s.size() >= 2 && s[0] == 's' && std::isdigit(static_cast<unsigned char>(s[1]))) {
        return true;
    }
    return s == "vs_c" || s == "ps_c";
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The copy gives strtof the terminating NUL a view lacks. The whole word must be consumed, so
// "1.0f" fails, and "inf" and "nan" fail the finite test. errno is cleared first because strtof
// does not reset it on success. On failure out keeps its value.
bool ParseFloat(std::string_view word, float& out) {
    if (word.empty() || word.size() > 48) {
        return false;
    }
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

// Signs are refused up front because strtoul accepts "-1" and wraps it to a huge number. Ten
// characters are enough for 4294967295, and the explicit upper bound matters where unsigned long
// has 64 bits. With base 16 a "0x" prefix is accepted as well.
bool ParseUnsigned(std::string_view word, int base, uint32_t& out) {
    if (word.empty() || word.size() > 10 || word[0] == '-' || word[0] == '+') {
        return false;
    }
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), &end, base);
    if (end != text.c_str() + text.size() || errno == ERANGE || v > 0xFFFFFFFFul) {
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

// The value whose device text is `word`: a name, a number, a float or eight hex digits.
template <typename Text>
bool ParseStateValue(std::string_view word, Text text, uint32_t& out) {
    // Works backwards from the device's printing: it gathers values the word could mean, prints
    // each with text and takes the first that reads the same, ignoring case. For "F0000000" the
    // decimal and float readings fail, the hex one adds 0xF0000000, and it is taken if the state
    // prints it that way. A number spelled differently from the device's text is refused.
    std::vector<uint32_t> candidates;
    // Named values can only be found in this range, as a name yields no number of its own; an
    // enumerator of 64 or more would need the loop extended.
    for (uint32_t v = 0; v < 64; ++v) {
        candidates.push_back(v);
    }
    uint32_t n = 0;
    if (ParseUnsigned(word, 10, n)) {
        candidates.push_back(n);
    }
    // A word such as "10" is added both as 10 and as 16; the state's own text decides which is
    // meant.
    if (ParseUnsigned(word, 16, n)) {
        candidates.push_back(n);
    }
    float f = 0;
    if (ParseFloat(word, f)) {
        // Float states hold the bits of the float, so 0.5 becomes the candidate 0x3F000000.
        candidates.push_back(std::bit_cast<uint32_t>(f));
    }
    for (const uint32_t c : candidates) {
        if (EqualNoCase(text(c), word)) {
            out = c;
            return true;
        }
    }
    return false;
}

// Relies on the enumerators running without gaps from 0 to kRenderStateCount - 1.
bool ParseRenderState(std::string_view word, RenderState& out) {
    for (int i = 0; i < kRenderStateCount; ++i) {
        if (EqualNoCase(Name(static_cast<RenderState>(i)), word)) {
            out = static_cast<RenderState>(i);
            return true;
        }
    }
    return false;
}

bool ParseSamplerState(std::string_view word, SamplerState& out) {
    for (int i = 0; i < kSamplerStateCount; ++i) {
        if (EqualNoCase(Name(static_cast<SamplerState>(i)), word)) {
            out = static_cast<SamplerState>(i);
            return true;
        }
    }
    return false;
}

// components is the count of numbers a default must give; a texture has 0 and takes no default.
struct TypeName {
    std::string_view name;
    EffectParamType type;
    uint32_t components;
};
constexpr std::array<TypeName, 8> kTypes = {{{"bool", EffectParamType::Bool, 1},
                                             {"int", EffectParamType::Int, 1},
                                             {"float", EffectParamType::Float, 1},
                                             {"float2", EffectParamType::Float2, 2},
                                             {"float3", EffectParamType::Float3, 3},
                                             {"float4", EffectParamType::Float4, 4},
                                             {"float4x4", EffectParamType::Float4x4, 16},
                                             {"texture", EffectParamType::Texture, 0}}};

// A one-pass reader over a single cursor. Read takes lines with NextLine and hands each statement
// to Statement; a code block pulls its own lines through the same cursor, so Read goes on after
// the block's "end". Helpers report only the fault's text, and Read adds the current line number.
// An object serves one Read, since neither the cursor nor the line count is ever set back to the
// start.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::unique_ptr<EffectFile> Read(Fault& fault) {
        auto file = std::make_unique<EffectFile>();
        // file_ only borrows the object; the local unique_ptr owns it and frees it on every
        // failing return.
        file_ = file.get();
        if (text_.size() > kMaxEffectFileBytes) {
            fault = {0, "file larger than " + std::to_string(kMaxEffectFileBytes) + " bytes"};
            return nullptr;
        }
        if (text_.find('\0') != std::string_view::npos) {
            // No line has been read yet, so lineNo_ is still 0 and the line has to be counted from
            // the offset.
            fault = {LineOf(text_.find('\0')), "NUL byte in the text"};
            return nullptr;
        }
        bool signed_ = false;
        std::string_view line;
        while (NextLine(line)) {
            line = Trim(line);
            if (IsComment(line)) {
                continue;
            }
            // The line is trimmed and not blank, and Trim and Words split on the same characters,
            // so w has at least one word. Statement relies on this when it reads w[0].
            const std::vector<std::string_view> w = Words(line);
            if (!signed_) {
                if (w.size() != 2 || w[0] != kSignature) {
                    return Fail(fault, "not an effect file (\"velmor-effect 1\" expected)");
                }
                if (w[1] != "1") {
                    return Fail(fault, "unknown version " + std::string(w[1]));
                }
                signed_ = true;
                continue;
            }
            std::string what;
            if (!Statement(w, what)) {
                return Fail(fault, what);
            }
        }
        if (!signed_) {
            fault = {lineNo_, "empty effect file"};
            return nullptr;
        }
        if (file->techniques.empty()) {
            fault = {lineNo_, "no technique"};
            return nullptr;
        }
        // These checks wait for the end of the text because the stages of a pass may come in
        // either order, between its states.
        for (const EffectTechnique& t : file->techniques) {
            if (t.passes.empty()) {
                fault = {lineNo_, "technique " + t.name + " has no pass"};
                return nullptr;
            }
            for (const EffectPass& p : t.passes) {
                // Block never stores blank code, so an empty string here means that the stage was
                // not declared.
                if (p.vertex.code.empty() || p.pixel.code.empty()) {
                    fault = {p.line, "pass " + p.name + " lacks its " +
                                         (p.vertex.code.empty() ? "vertex" : "pixel") + " stage"};
                    return nullptr;
                }
            }
        }
        return file;
    }

private:
    // Returning nullptr_t lets Read write "return Fail(...)", which converts to an empty
    // unique_ptr.
    std::nullptr_t Fail(Fault& fault, std::string what) {
        fault = {lineNo_, std::move(what)};
        return nullptr;
    }

    uint32_t LineOf(size_t offset) const {
        return 1 + static_cast<uint32_t>(std::count(text_.begin(), text_.begin() + offset, '\n'));
    }

    bool NextLine(std::string_view& line) {
        if (pos_ >= text_.size()) {
            return false;
        }
        const size_t end = text_.find('\n', pos_);
        const size_t stop = end == std::string_view::npos ? text_.size() : end;
        line = text_.substr(pos_, stop - pos_);
        // Steps over the newline. For a last line without one this lands at size + 1, which the >=
        // test above also takes as the end. A newline that ends the text yields no extra empty
        // line.
        pos_ = stop + 1;
        ++lineNo_;
        return true;
    }

    // The lines up to "end", kept as written.
    bool Block(EffectStage& stage, std::string& what) {
        // Kept for the fault of an unclosed block, since the loop below moves lineNo_ to the end
        // of the text.
        const uint32_t opened = lineNo_;
        stage.line = lineNo_ + 1;
        std::string code;
        std::string_view line;
        // Lines are taken raw, with no comment test, so "#define" and "//" lines reach the shader
        // code. A line holding just "end" closes the block wherever it stands in the code.
        while (NextLine(line)) {
            if (Trim(line) == "end") {
                // Refusing blank blocks keeps the rule that empty code means no block, on which
                // the duplicate checks and the final stage check depend.
                if (code.find_first_not_of(" \t\r\n") == std::string::npos) {
                    what = "empty code block";
                    return false;
                }
                stage.code = std::move(code);
                return true;
            }
            code.append(line);
            // Puts back the newline that NextLine cut off, so line k of the code is line
            // stage.line + k - 1 of the file.
            code.push_back('\n');
        }
        lineNo_ = opened;
        what = "code block without its \"end\"";
        return false;
    }

    // Carries out one statement on file_. False means what holds the fault's text; the caller then
    // gives up the whole file, so a half-applied statement does no harm.
    bool Statement(const std::vector<std::string_view>& w, std::string& what) {
        const std::string_view verb = w[0];
        if (verb == "param") {
            return Param(w, what);
        }
        if (verb == "common") {
            if (w.size() != 1) {
                what = "\"common\" takes no words";
                return false;
            }
            // This block may stand anywhere after the signature, even behind techniques, but only
            // once.
            if (!file_->common.code.empty()) {
                what = "a second common block";
                return false;
            }
            return Block(file_->common, what);
        }
        if (verb == "technique") {
            if (w.size() != 2 || !IsIdentifier(w[1])) {
                what = "technique needs one name";
                return false;
            }
            for (const EffectTechnique& t : file_->techniques) {
                if (t.name == w[1]) {
                    what = "technique " + std::string(w[1]) + " declared twice";
                    return false;
                }
            }
            if (file_->techniques.size() >= kMaxEffectTechniques) {
                what = "more than " + std::to_string(kMaxEffectTechniques) + " techniques";
                return false;
            }
            file_->techniques.push_back({std::string(w[1]), {}});
            return true;
        }
        if (verb == "pass") {
            if (file_->techniques.empty()) {
                what = "pass outside a technique";
                return false;
            }
            if (w.size() != 2 || !IsIdentifier(w[1])) {
                what = "pass needs one name";
                return false;
            }
            auto& passes = file_->techniques.back().passes;
            // Compares only with the passes of the latest technique, so two techniques may each
            // have a pass of the same name.
            for (const EffectPass& p : passes) {
                if (p.name == w[1]) {
                    what = "pass " + std::string(w[1]) + " declared twice";
                    return false;
                }
            }
            if (passes.size() >= kMaxEffectPasses) {
                what = "more than " + std::to_string(kMaxEffectPasses) + " passes";
                return false;
            }
            EffectPass pass;
            pass.name = std::string(w[1]);
            // Kept because a pass without one of its stages is found only after the whole text is
            // read, when lineNo_ is at the end.
            pass.line = lineNo_;
            passes.push_back(std::move(pass));
            return true;
        }
        // This points into a vector, so it holds only for the current statement; a later "pass" or
        // "technique" may move the elements.
        EffectPass* pass = CurrentPass();
        if (verb == "state" || verb == "sampler" || verb == "vertex" || verb == "pixel") {
            if (pass == nullptr) {
                what = std::string(verb) + " outside a pass";
                return false;
            }
        }
        if (verb == "state") {
            RenderState state{};
            uint32_t value = 0;
            if (w.size() != 3) {
                what = "state needs a name and a value";
                return false;
            }
            if (!ParseRenderState(w[1], state)) {
                what = "unknown render state " + std::string(w[1]);
                return false;
            }
            if (!ParseStateValue(
                    w[2], [state](uint32_t v) { return RenderStateValueText(state, v); }, value)) {
                what = "bad value " + std::string(w[2]) + " for " + std::string(w[1]);
                return false;
            }
            // Repeated states are not refused: each is appended, in the order written.
            pass->renderStates.push_back({state, value});
            return true;
        }
        if (verb == "sampler") {
            SamplerState state{};
            uint32_t value = 0;
            if (w.size() != 4) {
                what = "sampler needs a texture, a state and a value";
                return false;
            }
            const int texture = FindParam(w[1]);
            // The negative test must come first, since -1 cast to size_t would index far outside
            // params.
            if (texture < 0 ||
                file_->params[static_cast<size_t>(texture)].type != EffectParamType::Texture) {
                what = "sampler of an undeclared texture " + std::string(w[1]);
                return false;
            }
            if (!ParseSamplerState(w[2], state)) {
                what = "unknown sampler state " + std::string(w[2]);
                return false;
            }
            if (!ParseStateValue(
                    w[3], [state](uint32_t v) { return SamplerStateValueText(state, v); }, value)) {
                what = "bad value " + std::string(w[3]) + " for " + std::string(w[2]);
                return false;
            }
            // The texture is stored as its index in params. That index stays right because params
            // are only ever appended, and none may follow the first technique.
            pass->samplerStates.push_back({static_cast<uint32_t>(texture), state, value});
            return true;
        }
        if (verb == "vertex" || verb == "pixel") {
            EffectStage& stage = verb == "vertex" ? pass->vertex : pass->pixel;
            if (w.size() != 1) {
                what = std::string(verb) + " takes no words";
                return false;
            }
            if (!stage.code.empty()) {
                what = "a second " + std::string(verb) + " stage in pass " + pass->name;
                return false;
            }
            return Block(stage, what);
        }
        what = "unknown statement \"" + std::string(verb.substr(0, 32)) + "\"";
        return false;
    }

    // Looks only at the latest technique. Just after a "technique" line this is null, so a state
    // there is a fault and does not slip into the previous technique's last pass.
    EffectPass* CurrentPass() {
        if (file_->techniques.empty() || file_->techniques.back().passes.empty()) {
            return nullptr;
        }
        return &file_->techniques.back().passes.back();
    }

    // Exact, case-sensitive match, unlike the names of states; -1 when there is none.
    int FindParam(std::string_view name) const {
        for (size_t i = 0; i < file_->params.size(); ++i) {
            if (file_->params[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    bool Param(const std::vector<std::string_view>& w, std::string& what) {
        if (!file_->techniques.empty()) {
            what = "param after the first technique";
            return false;
        }
        // Three words declare without a default. Four would be "param float x =" with no numbers,
        // hence the separate test. The "=" must be a word of its own, so "=1" is refused.
        if (w.size() < 3 || (w.size() > 3 && w[3] != "=") || w.size() == 4) {
            what = "param needs a type, a name and optionally \"= <numbers>\"";
            return false;
        }
        std::string_view typeWord = w[1];
        // Zero means not an array, which is why a written size of 0 has to be refused below.
        uint32_t arrayCount = 0;
        if (const size_t open = typeWord.find('['); open != std::string_view::npos) {
            // For "float4[8]", open is 6 and the size is 9, so one character from index 7 is
            // parsed: "8". Testing the last character first keeps the length from wrapping below
            // zero for "float4[". "float4[]" leaves an empty word, which ParseUnsigned refuses.
            if (typeWord.back() != ']' ||
                !ParseUnsigned(typeWord.substr(open + 1, typeWord.size() - open - 2), 10,
                               arrayCount) ||
                arrayCount == 0 || arrayCount > kMaxEffectArray) {
                what = "bad array size in " + std::string(typeWord.substr(0, 32));
                return false;
            }
            typeWord = typeWord.substr(0, open);
        }
        const auto type = std::find_if(kTypes.begin(), kTypes.end(),
                                       [&](const TypeName& t) { return t.name == typeWord; });
        if (type == kTypes.end()) {
            what = "unknown type " + std::string(typeWord.substr(0, 32));
            return false;
        }
        if (arrayCount != 0 && type->type != EffectParamType::Float4 &&
            type->type != EffectParamType::Float4x4) {
            what = "only float4 and float4x4 make arrays";
            return false;
        }
        if (!IsIdentifier(w[2]) || IsReservedName(w[2])) {
            what = "bad parameter name " + std::string(w[2].substr(0, 32));
            return false;
        }
        if (FindParam(w[2]) >= 0) {
            what = "parameter " + std::string(w[2]) + " declared twice";
            return false;
        }
        if (file_->params.size() >= kMaxEffectParams) {
            what = "more than " + std::to_string(kMaxEffectParams) + " parameters";
            return false;
        }
        const auto textures =
            std::count_if(file_->params.begin(), file_->params.end(),
                          [](const EffectParam& p) { return p.type == EffectParamType::Texture; });
        // The count covers earlier params only, so it must still be below the limit for this one
        // to fit.
        if (type->type == EffectParamType::Texture &&
            static_cast<size_t>(textures) >= kMaxEffectTextures) {
            what = "more than " + std::to_string(kMaxEffectTextures) + " textures";
            return false;
        }
        EffectParam p;
        p.name = std::string(w[2]);
        p.type = type->type;
        p.arrayCount = arrayCount;
        // Storage is whole registers of four floats: a float3 gets 4 with the last left at zero, a
        // float4[8] gets 32 and a texture none.
        p.defaults.assign(p.Registers() * 4u, 0.0f);
        if (w.size() > 3) {
            if (arrayCount != 0 || type->type == EffectParamType::Texture) {
                what = "no default for an array or a texture";
                return false;
            }
            // The four words before the numbers are "param", the type, the name and "=". So "param
            // float3 dir = 1 0 0" has 7 words and leaves the 3 it needs.
            if (w.size() - 4 != type->components) {
                what = "parameter " + p.name + " needs " + std::to_string(type->components) +
                       " numbers";
                return false;
            }
            for (size_t i = 4; i < w.size(); ++i) {
                // Numbers of all types go through ParseFloat, so a bool takes 0 or 1 and the word
                // "true" is a bad number.
                if (!ParseFloat(w[i], p.defaults[i - 4])) {
                    what = "bad number " + std::string(w[i].substr(0, 32));
                    return false;
                }
            }
        }
        file_->params.push_back(std::move(p));
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;
    uint32_t lineNo_ = 0;
    EffectFile* file_ = nullptr;
};

}  // namespace

// Registers of four floats. The max lets a plain parameter, with arrayCount 0, count as one
// element: a float4x4 takes 4, a float4x4[3] takes 12, and a lone float still takes a whole one.
uint32_t EffectParam::Registers() const {
    const uint32_t each = type == EffectParamType::Texture    ? 0
                          : type == EffectParamType::Float4x4 ? 4
                                                              : 1;
    return each * std::max(arrayCount, 1u);
}

// On failure the result is null and errors, if given, is overwritten with text like "water.fx(12):
// no technique". On success errors is left alone.
std::unique_ptr<EffectFile> ReadEffectFile(std::string_view name, std::string_view text,
                                           std::string* errors) {
    Fault fault{0, {}};
    std::unique_ptr<EffectFile> file = Reader(text).Read(fault);
    if (!file && errors != nullptr) {
        *errors = std::string(name) + "(" + std::to_string(fault.line) + "): " + fault.what;
    }
    return file;
}

// Judges by the first word of the first statement and ignores the version. Text starting
// "velmor-effect 2" therefore counts as this format and fails later with a version error, where a
// false here would have it replaced by another file.
bool LooksLikeOurEffectFile(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // find gives npos on a last line without a newline; min turns that into the end of the
        // text.
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (IsComment(line)) {
            continue;
        }
        const std::vector<std::string_view> w = Words(line);
        return !w.empty() && w[0] == kSignature;
    }
    // Reached when the text is empty or holds only blank lines and comments.
    return false;
}

}  // namespace plat::gfx
